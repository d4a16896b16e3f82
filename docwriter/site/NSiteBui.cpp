#include "docwriter/site/NSiteBui.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "analysis/PUtilSub_Queries.h"
#include "docwriter/base/GHtml.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/site/NReadOnlyModel.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "docwriter/site/NSignature.h"
#include "docwriter/hier/PHier.h"
#include "foundation/TextEncoding.h"
#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PIdentifiers.h"
#include "model/PUtilCla.h"
#include "options/NOptions.h"
#include "predefined/PTypes.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

namespace {

std::string TemplatesFolderOf(const TQsProjectOptionsHandler& H) {
    if (H.ProjectOptions().UseDefaultTemplates) {
        std::string F = GetDocumentsSubFolder("", "Ortolane", "Templates\\Default");
        return F;
    }
    // A folder on a drive ("C:\\T") is the folder that drive is mapped to.
    const std::string Folder = H.TemplatesFolder();
    return Folder.empty() ? Folder : ToNativePath(Folder);
}

TSourceExcerptOptions ExcerptOptions(const TQsProjectOptionsHandler& H) {
    const TQsProjectOptions& O = H.ProjectOptions();
    TSourceExcerptOptions E;
    E.FilesParsed = H.FilesParsed();
    E.SourceHiLiUnusedID = O.SourceHiLiUnusedID;
    E.SourceHiLiExposedID = O.SourceHiLiExposedID;
    E.SourceHiLiExposedUnUsedID = O.SourceHiLiExposedUnUsedID;
    E.HyperlinkSubprogs = O.HyperlinkSubprogs;
    E.HyperlinkConstants = O.HyperlinkConstants;
    E.HyperlinkTypes = O.HyperlinkTypes;
    E.HyperlinkVariables = O.HyperlinkVariables;
    E.HyperlinkFields = O.HyperlinkFields;
    E.HyperlinkProperties = O.HyperlinkProperties;
    E.HyperlinkOperators = O.HyperlinkOperators;
    return E;
}

bool IsBlankText(const std::string& S) {
    return std::all_of(S.begin(), S.end(), IsBlank);
}

// What the tags give made safe for the page (see DoDocTag's end), in place.
void MakePageText(std::string& Text) {
    // In place: a module's listing runs to megabytes.
    MakeNoTagText(Text);
    if (!IsValidUtf8(Text)) {
        std::string Checked;
        AppendUtf8Checked(Checked, Text);
        Text = std::move(Checked);
    }
}

// Where a large excerpt goes as it is made: to the page, piece by piece,
// each made safe as the whole would be (the pieces are cut where a line's
// markup starts, so that none of it depends on the next). A listing of a
// large unit was held whole, tens of megabytes, and then written. Nil where
// the pass takes no pieces. A piece of blanks alone is kept, for a block of
// blanks alone is shown as "-".
std::function<void(std::string&)> PieceDrain(TQsTaggedDocProducer& Sender) {
    if (!Sender.TakesReplacementPieces()) return {};
    return [&Sender](std::string& Text) {
        if (IsBlankText(Text)) return;
        MakePageText(Text);
        Sender.WriteReplacementPiece(std::move(Text));
        Text.clear();
    };
}

}  // namespace

TSiteBuilder::TSiteBuilder(TSiteBuilderSettings Settings)
    : TAbsSiteBuilder(Settings.Documents, Settings.Options.ProjectOptions().UseDefaultTemplates,
                      Settings.Options.OutputRootDir(), TemplatesFolderOf(Settings.Options),
                      GetCompilerVersionName(Settings.Options.Compiler()),
                      Settings.Options.ProjectOptions().PrimaryTemplates, Settings.ProjectName,
                      Settings.DirectSourceName, Settings.Options.ProjectOptions().FileExtension, Settings.MainObj,
                      std::move(Settings.UpdateCaption), std::move(Settings.UpdateCounter)),
      FCodeHandler(Settings.CodeHandler),
      FIds(Settings.Ids),
      FOrlOptionsHandler(Settings.Options) {
    SetStop(FCodeHandler.Stop());
    SetXmlExport(std::move(Settings.Export));
    // A missing or empty default templates folder would fail every run.
    if (FOrlOptionsHandler.ProjectOptions().UseDefaultTemplates && !TemplateDir().empty())
        InstallDefaultTemplates(TemplateDir());
    AddExcerpts(1);
}

TSiteBuilder::~TSiteBuilder() { EndSearchAhead(); }

void TSiteBuilder::BeforeParallelDocuments(int NumWorkers) {
    // The lists' name indexes are rebuilt on first use: several threads of
    // this process need them made beforehand. A worker process, or one
    // thread, builds one only if a document asks for it (none of the
    // default templates' documents do); made for every list they took a
    // tenth of a second on the export step of a large library.
    PrepareModelForConcurrentReads(FCodeHandler.Globals(), NumWorkers > 1 ? &FCodeHandler.Globals().AllIds() : nullptr);
    FModuleUsers = CollectModuleUsers(FCodeHandler);
    CollectEnumValues();
    AddExcerpts(NumWorkers);
    // Made once here rather than by every thread or worker process.
    FExcerpts[0]->PrepareNameIndex();
    FExcerpts[0]->PrepareCandidates();
    for (std::size_t I = 1; I < FExcerpts.size(); ++I) FExcerpts[I]->ShareNameIndex(*FExcerpts[0]);
    FLinkedQueued.Reset(FIds.Count());
    FIds.BeginConcurrentUse();
}

void TSiteBuilder::AfterParallelDocuments() {
    FIds.EndConcurrentUse();
    // The listings' name index and candidates serve the documents alone:
    // held on, they were part of what the search index and the site's mark
    // are made beside, the peak of a large library's run.
    FExcerpts.clear();
}

std::int64_t TSiteBuilder::DocumentWeight(TAbsElement* Obj) const {
    if (Obj == nullptr || !Obj->IsExactlyModule() || Obj->ModuleIndex() < 0) return 0;
    const TSourceModule* Module = FCodeHandler.SrcModules().GetSrcModule(Obj->ModuleIndex());
    if (Module == nullptr || Module->SourceSizes().empty()) return 0;
    return std::max<std::int64_t>(Module->SourceSizes()[0], 0);
}

void TSiteBuilder::AddExcerpts(int Count) {
    while (static_cast<int>(FExcerpts.size()) < Count) {
        FExcerpts.push_back(std::make_unique<TSiteSourceExcerpts>(
            FCodeHandler, ExcerptOptions(FOrlOptionsHandler), [this](TAbsElement* E, TModIndex Within) { return LinkToElement(E, Within); },
            &FIds));
        FExcerpts.back()->SetStopped([this] { return DocumentsAbandoned(); });
    }
}

TSiteSourceExcerpts& TSiteBuilder::ExcerptsOf(const TQsTaggedDocProducer& Sender) {
    const auto I = static_cast<std::size_t>(Sender.Worker);
    return *FExcerpts[I < FExcerpts.size() ? I : 0];
}

void TSiteBuilder::BuildSite() {
    // The export is loaded while the rest is made ready; the documents wait
    // for it (Process).
    StartLoadXml();
    // However the documents end, the compiles are over before this builder
    // can be destroyed.
    struct TEndSharedStylesheets {
        TSiteBuilder& Builder;
        ~TEndSharedStylesheets() { Builder.EndSharedStylesheets(); }
    } EndStyles{*this};
    try {
        StartSharedStylesheets();
        Caption("Preloading class hierarchy");
        PreloadClassTree();
        FAnonymousHolders = std::make_unique<TAnonymousHolders>(FCodeHandler.Globals().AllIds());
        TestCancel();
        Caption("Building documents");
        std::error_code Ec;
        std::filesystem::create_directories(OutputDir(), Ec);
        CopyTemplateFiles(TemplateDir(), OutputDir(), FOrlOptionsHandler.ProjectOptions().CopyFilesInSubDirs);
        TestCancel();
    } catch (...) {
        EndXmlLoading();
        throw;
    }
    // However the documents end, the search index's thread ends with them.
    struct TEndSearchAhead {
        TSiteBuilder& Builder;
        ~TEndSearchAhead() { Builder.EndSearchAhead(); }
    } EndSearch{*this};
    Process();
    if (!IsCancelled()) WriteSearchIndex();
    // The search index was the export's last reader; its thread is over
    // before the export goes, however the documents ended.
    EndSearchAhead();
    ReleaseExport();
}

void TSiteBuilder::CopyTemplateFiles(const std::string& Source, const std::string& Dest, bool Recursive) {
    namespace fs = std::filesystem;
    std::vector<std::string> Folders;
    std::vector<fs::path> Entries;
    std::error_code Ec;
    for (const std::string& Name : FolderEntryNames(Source)) Entries.push_back(fs::path(Source) / Name);
    std::sort(Entries.begin(), Entries.end());
    // A link is followed only to a file inside the templates folder: one
    // pointing out of it would publish what it points to, and one to a
    // folder can make a loop.
    const fs::path Root = fs::weakly_canonical(fs::path(TemplateDir()), Ec);
    auto Inside = [&Root](const fs::path& P) {
        auto R = Root.begin(), I = P.begin();
        for (; R != Root.end(); ++R, ++I)
            if (R->empty()) continue;
            else if (I == P.end() || *R != *I) return false;
        return true;
    };
    for (const fs::path& P : Entries) {
        const std::string Name = P.filename().string();
        if (Name.empty() || Name[0] == '.') continue;
        const fs::file_status Status = fs::symlink_status(P, Ec);
        if (fs::is_symlink(Status)) {
            struct stat St {};
            if (::stat(P.c_str(), &St) != 0) RefuseUnreadableTemplateFile(P.string(), errno);
            const fs::path Target = fs::weakly_canonical(P, Ec);
            if (Ec || !fs::is_regular_file(fs::symlink_status(Target, Ec)) || !Inside(Target)) {
                Caption("Skipped " + Name + ": a symbolic link to a folder or out of the templates folder");
                continue;
            }
        } else if (fs::is_directory(Status)) {
            Folders.push_back(Name);
            continue;
        } else if (!fs::is_regular_file(Status)) {
            struct stat St {};
            if (::lstat(P.c_str(), &St) == 0) RefuseSpecialTemplateFile(P.string(), St.st_mode);
            continue;
        }
        if (Name.size() >= 4 && SameTextAscii(Name.substr(Name.size() - 4), ".xsl")) continue;
        // Never write through a link left in the output folder.
        if (fs::is_symlink(fs::symlink_status(Dest + Name, Ec))) fs::remove(Dest + Name, Ec);
        CopyFileExact(P.string(), Dest + Name);
        FCopiedFiles.push_back(Dest + Name);
        Caption("Copied " + ControlCharsAsHex(Name) + " to folder " + ControlCharsAsHex(ShownPath(Dest)));
    }
    if (!Recursive) return;
    for (const std::string& F : Folders) {
        if (fs::is_symlink(fs::symlink_status(Dest + F, Ec))) fs::remove(Dest + F, Ec);
        fs::create_directories(Dest + F, Ec);
        CopyTemplateFiles(Source + F + "/", Dest + F + "/", Recursive);
    }
}

// ---------------------------------------------------------------------------
// Documents and templates

void TSiteBuilder::AppendDocPath(std::string& Out, TAbsElement* Obj, const std::string& FileName) {
    Out += OutputDir();
    if (Obj) {
        Out += FIds.IdOf(Obj);
    } else {
        const std::string_view Base = FileName;
        Out += Base.substr(0, Base.find_last_of('.'));
    }
    Out += '.';
    Out += FileExtension();
}

std::string TSiteBuilder::TemplateNameFor(const TAbsElement* Obj) const {
    if (Obj->IsOfFamily(TElementClass::PascalConstant)) return "Constant.xsl";
    if (Obj->IsOfFamily(TElementClass::AbsPascalVariable)) return "Variable.xsl";
    if (Obj->IsOfFamily(TElementClass::AbsSubprog)) return "Subprog.xsl";
    if (IsStructureAlias(Obj)) return "Type.xsl";
    if (Obj->IsExactlyType() && (Obj->TypeKind() == ktInterface || Obj->TypeKind() == ktDispInterface))
        return "Interface.xsl";
    if (Obj->IsExactlyType() && Obj->TypeKind() == ktClass) return "Class.xsl";
    if (Obj->IsOfFamily(TElementClass::PascalType)) return "Type.xsl";
    if (Obj->IsExactlyModule()) return "Module.xsl";
    return {};
}

const std::string& TSiteBuilder::SelectTemplate(TAbsElement* Obj, const std::string& FileName) {
    const std::string Name = Obj ? TemplateNameFor(Obj) : FileName;
    if (const std::string* T = Name.empty() ? nullptr : FindTemplate(Name)) return *T;
    if (Obj) throw EOwnHandledError("Template " + Name + " missing. Obj: " + Obj->Name() + " FileName: " + FileName);
    throw EOwnHandledError("Template " + Name + " missing. FileName: " + FileName);
}

std::string TSiteBuilder::GetTemplateFileName(TAbsElement* Obj, const std::string& FileName) {
    return Obj ? TemplateNameFor(Obj) : FileName;
}

// ---------------------------------------------------------------------------
// Tags

void TSiteBuilder::DoTemplateTag(TTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) {
    TAbsSiteBuilder::DoTemplateTag(Sender, TagString, ReplaceText);
    if (ReplaceText.empty()) ReplaceText = "{#" + TagString + "}";
}

void TSiteBuilder::DoPostTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) {
    ReplaceText.clear();
    TAbsElement* E = Sender.Obj();
    if (SameTextAscii(TagString, "selfID")) {
        if (E) ReplaceText = FIds.IdOf(E);
    } else if (SameTextAscii(TagString, "selfKind")) {
        if (E) ReplaceText = KindWordOf(E);
    } else if (SameTextAscii(TagString, "selfHasSource")) {
        ReplaceText = "0";
        if (!FOrlOptionsHandler.ProjectOptions().IncludeSourceCode || !E) return;
        if (E->IsExactlyModule()) {
            ReplaceText = E->ModuleIndex() != -1 ? "1" : "0";
            return;
        }
        if (E->HasDirective(pdAbstractMethod)) return;
        // A routine without a body (an external one, a method never
        // implemented) has no lines to show: no heading over nothing.
        if (E->SourceStart().IsUndefined() || E->SourceStop().IsUndefined()) return;
        if (E->IsExactlyStrucProcedure() || E->IsExactlyStrucFunction()) {
            const auto* B = static_cast<const TAbsBaseElement*>(E);
            const TAbsElement* Owner = B->Owner();
            if (Owner && Owner->IsIntfOrDIntfType()) return;
        }
        ReplaceText = "1";
    } else {
        // Written back with the mark: in the document pass it is a tag of
        // the template, told apart from text of the export.
        ReplaceText = "{#" + TagMark() + TagString + "}";
    }
}

TPageTag TSiteBuilder::GetTagCode(const std::string& TagString, TAbsElement*& Elem, int& Number,
                                  bool& BadArgument) const {
    static const struct {
        std::string_view Keyword;
        TPageTag Tag;
    } Tags[] = {
#define ORL_PAGE_TAG(Name, Code) {#Name, TPageTag::Name},
#include "docwriter/site/NSiteTags.def"
#undef ORL_PAGE_TAG
    };
    Elem = nullptr;
    Number = 0;
    BadArgument = false;
    for (const auto& C : Tags) {
        if (!StartsWithNoCase(TagString, C.Keyword)) continue;
        const std::string_view Rest = std::string_view(TagString).substr(C.Keyword.size());
        switch (C.Tag) {
            case TPageTag::DeclByID: {
                // A 32-bit number: leading zeros are no digits of it.
                const std::size_t Zeros = std::min(Rest.find_first_not_of('0'), Rest.empty() ? 0 : Rest.size() - 1);
                const std::string_view Digits = Rest.substr(Zeros);
                bool Hex = !Rest.empty() && Digits.size() <= 8 &&
                           std::all_of(Rest.begin(), Rest.end(), [](char Ch) { return std::isxdigit(static_cast<unsigned char>(Ch)); });
                if (!Hex) {
                    BadArgument = true;
                    break;
                }
                TAbsElement* T = FIds.ElementOf(Digits);
                if (T && T->IsAbsBaseElement()) Elem = T;
                break;
            }
            case TPageTag::AllModCallsHier: Elem = GetModuleElement(FCodeHandler.Globals(), 0); break;
            case TPageTag::ModCallsHier:
            case TPageTag::ModCalledByHier:
                if (Rest.empty() || Rest[0] < '0' || Rest[0] > '9') BadArgument = true;
                else Number = Rest[0] - '0';
                break;
            default: break;
        }
        return C.Tag;
    }
    return TPageTag::Unknown;
}

bool TSiteBuilder::SuspendUntil(TQsTaggedDocProducer& Sender, const char* CloseTag) {
    const std::string_view Rest = Sender.Input().substr(Sender.CurrentPos() + 1);
    if (Sender.CurrentTagFromText()) {
        // A pair of the comment markup stands in one text of the export,
        // which the transformation wrote with its "<" escaped: its partner
        // comes before the next element and before the template's next tag,
        // or the tag is text (a description cut in the middle of a pair must
        // not hide the rows after it).
        const std::string Partner = std::string("{#") + CloseTag + "}";
        std::size_t Bound = Rest.find('<');
        if (!Sender.TagMark().empty()) Bound = std::min(Bound, Rest.find("{#" + Sender.TagMark()));
        const std::size_t Found = Rest.substr(0, Bound).find(Partner);
        if (Found == std::string_view::npos) return false;
        // The address pair is only whole with the text's end behind it.
        if (std::string_view(CloseTag) == "URLAOFF" &&
            Rest.substr(0, Bound).find("{#URLBOFF}", Found) == std::string_view::npos)
            return false;
        Sender.SetStartMarker(1);
        Sender.TextPairCloser = CloseTag;
        return true;
    }
    // Only a tag whose partner follows hides the text up to it: an opening
    // tag alone must not swallow the document.
    if (FindAsciiNoCase(Rest, "{#" + Sender.TagMark() + CloseTag) == std::string_view::npos) return false;
    Sender.SetStartMarker(1);
    return true;
}

std::string TSiteBuilder::MarkedUrl(TQsTaggedDocProducer& Sender) {
    Sender.SetStopMarker(static_cast<std::ptrdiff_t>(Sender.CurrentTagStart()) -
                         static_cast<std::ptrdiff_t>(Sender.CurrentPos()) - 1);
    std::string Url = HtmlDecode(Sender.GetMarkedString());
    while (!Url.empty() && static_cast<unsigned char>(Url.back()) <= 32) Url.pop_back();
    std::size_t I = 0;
    while (I < Url.size() && static_cast<unsigned char>(Url[I]) <= 32) ++I;
    Url.erase(0, I);
    if (Url.size() >= 2 && (Url.front() == '"' || Url.front() == '\'') && Url.back() == Url.front())
        Url = Url.substr(1, Url.size() - 2);
    return Url;
}

void TSiteBuilder::DoDocTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) {
    ReplaceText.clear();
    TAbsElement* E = Sender.Obj();
    TAbsElement* T = nullptr;
    int Number = 0;
    bool Bad = false;
    const TPageTag Code = GetTagCode(TagString, T, Number, Bad);
    LastOnPostObj = E;
    SetLastOnPostTag(TagString);
    const TQsProjectOptions& O = FOrlOptionsHandler.ProjectOptions();
    auto Link = [this](TAbsElement* X) { return LinkToElement(X); };
    // A depth that is no digit fails the template's tree tag and with it the
    // document, as a failing number reading does.
    if (Bad && !Sender.CurrentTagFromText() && (Code == TPageTag::ModCallsHier || Code == TPageTag::ModCalledByHier)) {
        const std::size_t Keyword = Code == TPageTag::ModCallsHier ? 12 : 15;
        throw Exception("'" + TagString.substr(Keyword, 1) + "' is not a valid integer value");
    }
    // So does an id that is no hexadecimal number of 32 bits.
    if (Bad && !Sender.CurrentTagFromText() && Code == TPageTag::DeclByID)
        throw Exception("'$" + TagString.substr(8) + "' is not a valid integer value");
    if (Bad) {
        // One of a text (a comment's) fails only itself: it is written back.
        ReplaceText = "{#" + TagString + "}";
        LastOnPostObj = nullptr;
        ClearLastOnPostTag();
        return;
    }
    if (Sender.CurrentTagFromText()) {
        // A tag of the comment markup. Inside a stretch that a pair hides
        // only that pair's closing tag acts; a closing tag without its
        // opening one is written back as text.
        const bool Closing = Code == TPageTag::IMGOFF || Code == TPageTag::CODEOFF || Code == TPageTag::URLAOFF;
        if (Sender.OutputSuspended()) {
            if (!Closing || !SameTextAscii(Sender.TextPairCloser, TagString)) {
                LastOnPostObj = nullptr;
                ClearLastOnPostTag();
                return;
            }
            Sender.TextPairCloser.clear();
        } else if (Closing || (Code == TPageTag::URLBOFF && !Sender.UrlOpen)) {
            ReplaceText = NoTagText("{#" + TagString + "}");
            LastOnPostObj = nullptr;
            ClearLastOnPostTag();
            return;
        }
    }
    switch (Code) {
        case TPageTag::Unknown: ReplaceText = "{#" + TagString + "}"; break;
        case TPageTag::DocName: {
            auto Slash = Sender.DocPath.find_last_of('/');
            ReplaceText = HtmlEncode(Slash == std::string::npos ? Sender.DocPath : Sender.DocPath.substr(Slash + 1));
            break;
        }
        // The path holds the run's name, which a project file's name gives.
        case TPageTag::DocPath: ReplaceText = HtmlEncode(ShownPath(Sender.DocPath)); break;
        case TPageTag::Extension: ReplaceText = HtmlEncode(FileExtension()); break;
        case TPageTag::Source:
            if (E && O.IncludeSourceCode && !E->SourceStart().IsUndefined() && !E->SourceStop().IsUndefined())
                ReplaceText = ExcerptsOf(Sender).GetSourceExcerpt(E, E->SourceStart(), E->SourceStop(),
                                                                  O.SourceLineNumbers, false, PieceDrain(Sender));
            break;
        case TPageTag::ListingLink:
            if (E) ReplaceText = ListingLink(ExcerptsOf(Sender), E);
            break;
        case TPageTag::Decl:
            if (E) ReplaceText = ExcerptsOf(Sender).GetDeclText(E);
            break;
        case TPageTag::DeclLine:
            if (E) ReplaceText = DeclLine(E);
            break;
        case TPageTag::EnumValues:
            if (E) ReplaceText = EnumValues(ExcerptsOf(Sender), E);
            break;
        case TPageTag::DeclByID:
            if (T) ReplaceText = ShortDecl(ExcerptsOf(Sender), T);
            break;
        case TPageTag::IdName:
            if (E) {
                ReplaceText = HtmlEncode(QualifiedNameOf(E));
            } else {
                auto Slash = Sender.DocPath.find_last_of('/');
                ReplaceText = HtmlEncode(Slash == std::string::npos ? Sender.DocPath : Sender.DocPath.substr(Slash + 1));
            }
            break;
        case TPageTag::TotalHier: ReplaceText = GetClassHier(FRootClass, TClassHierMode::Total); break;
        // The whole tree with E emphasized: "-" when E is no class.
        case TPageTag::FullUpDownHier: ReplaceText = GetClassHier(E, TClassHierMode::Total, false); break;
        case TPageTag::FullUpHier: ReplaceText = GetClassHier(E, TClassHierMode::FullUp); break;
        case TPageTag::UpHier: ReplaceText = GetClassHier(E, TClassHierMode::Up); break;
        case TPageTag::DownHier: ReplaceText = GetClassHier(E, TClassHierMode::Down); break;
        case TPageTag::UpDownHier: ReplaceText = GetClassHier(E, TClassHierMode::UpDown); break;
        case TPageTag::IMGON:  // IMGON ... IMGOFF: the address between them, checked and quoted
            if (!SuspendUntil(Sender, "IMGOFF")) ReplaceText = NoTagText("{#" + TagString + "}");
            break;
        case TPageTag::IMGOFF: {
            std::string Url = MarkedUrl(Sender);
            if (!Url.empty() && IsSafeUrl(Url)) ReplaceText = "<img src=\"" + HtmlAttrEncode(Url) + "\" alt=\"\">";
            break;
        }
        case TPageTag::CODEON:
            // The template's CODEON hides the rest when no CODEOFF follows.
            if (!Sender.CurrentTagFromText()) Sender.SetStartMarker(1);
            else if (!SuspendUntil(Sender, "CODEOFF")) ReplaceText = NoTagText("{#" + TagString + "}");
            break;
        case TPageTag::CODEOFF: {
            Sender.SetStopMarker(static_cast<std::ptrdiff_t>(Sender.CurrentTagStart()) -
                                 static_cast<std::ptrdiff_t>(Sender.CurrentPos()) - 1);
            // The snippet arrives as HTML text of the transformed document.
            ReplaceText = "<pre class=\"Code\">" + ExcerptsOf(Sender).GetCodeSnippet(HtmlDecode(Sender.GetMarkedString())) + "</pre>";
            break;
        }
        case TPageTag::URLAON:
            if (!SuspendUntil(Sender, "URLAOFF")) ReplaceText = NoTagText("{#" + TagString + "}");
            break;
        case TPageTag::URLAOFF: {
            std::string Url = MarkedUrl(Sender);
            // An unsafe address keeps its text but loses the link.
            ReplaceText = IsSafeUrl(Url) ? "<a href=\"" + HtmlAttrEncode(Url) + "\">" : "<a>";
            Sender.UrlOpen = true;
            break;
        }
        case TPageTag::URLBON: break;
        case TPageTag::URLBOFF:
            if (Sender.UrlOpen) ReplaceText = "</a>";
            Sender.UrlOpen = false;
            break;
        case TPageTag::Init:
            ReplaceText = E ? BlockExcerpt(ExcerptsOf(Sender), E, efInit_Block, PieceDrain(Sender)) : "-";
            break;
        case TPageTag::Fin:
            ReplaceText = E ? BlockExcerpt(ExcerptsOf(Sender), E, efFinal_Block, PieceDrain(Sender)) : "-";
            break;
        case TPageTag::MainCode:
            ReplaceText = E ? BlockExcerpt(ExcerptsOf(Sender), E, efMain_Block, PieceDrain(Sender)) : "-";
            break;
        case TPageTag::DfmHier: ReplaceText = WriteDfmHierarchy(E, Link, FCodeHandler); break;
        case TPageTag::AllModCallsHier:
            // Every use of the whole program: nested, its size follows its entries.
            ReplaceText = WriteModuleUsesHierarchy(T, UnlimitedDepth, Link, FCodeHandler, WholeSiteTreeBounds,
                                                   TTreeMarkup::Nested);
            break;
        case TPageTag::ModCallsHier: ReplaceText = WriteModuleUsesHierarchy(E, Number, Link, FCodeHandler); break;
        case TPageTag::ModCalledByHier: ReplaceText = WriteModuleUsedByHierarchy(E, Number, Link, FCodeHandler, &FModuleUsers); break;
        case TPageTag::CallsHier: ReplaceText = E && E->IsSubprog() ? GetCallsHier(E) : "-"; break;
        case TPageTag::CalledByHier: ReplaceText = E && E->IsSubprog() ? GetCalledByHier(E) : "-"; break;
    }
    // What the tags give (source text, names, paths) never reads as a tag,
    // and is UTF-8 as the page says, whatever bytes a file name held; an
    // unknown tag of the template reaches the document as it was written.
    if (Code != TPageTag::Unknown) MakePageText(ReplaceText);
    LastOnPostObj = nullptr;
    ClearLastOnPostTag();
}

std::string TSiteBuilder::BlockExcerpt(TSiteSourceExcerpts& Excerpts, TAbsElement* E, int BlockKind,
                                       const std::function<void(std::string&)>& Drain) {
    const TModIndex M = E->ModuleIndex();
    TModuleBlock* Block = FindModuleBlock(FCodeHandler.Globals(), M, static_cast<TElementFlags>(BlockKind));
    if (Block == nullptr) return "-";
    TLoc Stop = Block->SourceStop();
    if (BlockKind == efInit_Block && FindModuleBlock(FCodeHandler.Globals(), M, efFinal_Block) != nullptr) Stop.Line -= 1;
    bool Handed = false;  // a piece went to the page: the block is no blank
    std::string Text = Excerpts.GetSourceExcerpt(Block, Block->SourceStart(), Stop, false, false,
                                                 Drain ? TCodeText::TDrain([&](std::string& Piece) {
                                                     Drain(Piece);
                                                     Handed = Handed || Piece.empty();
                                                 })
                                                       : TCodeText::TDrain());
    // Returned as it is, never copied: a main block of a large unit is tens
    // of megabytes (the conditional made a copy).
    if (!Handed && IsBlankText(Text)) return "-";
    return Text;
}

// Each line of code is listed once on the site: where an element's code
// stands in its module's main file, which the module's page lists whole, the
// element's page points at those lines. Code the module's listing does not
// show (an include file's) is listed on the element's page.
std::string TSiteBuilder::ListingLink(TSiteSourceExcerpts& Excerpts, TAbsElement* E) {
    const TQsProjectOptions& O = FOrlOptionsHandler.ProjectOptions();
    if (!O.IncludeSourceCode || E->SourceStart().IsUndefined() || E->SourceStop().IsUndefined()) return {};
    auto Inline = [&] {
        std::string Text = Excerpts.GetSourceExcerpt(E, E->SourceStart(), E->SourceStop(), O.SourceLineNumbers, false);
        return Text.empty() ? Text : "<pre class=\"Code source\">" + Text + "</pre>";
    };
    const TModIndex M = E->GetModuleIndex();
    const TSourceModule* Src = M < 0 ? nullptr : FCodeHandler.SrcModules().GetSrcModule(M);
    if (Src == nullptr || E->IsExactlyModule() || E->IsAbstractMethod()) return Inline();
    if (E->SourceStart().Line < 0 || E->SourceStop().Line < 0 || Src->CodeLines().GetFileIndex(E->SourceStart().Line) != 0 ||
        Src->CodeLines().GetFileIndex(E->SourceStop().Line) != 0 || Src->SourcePaths().empty())
        return Inline();
    TAbsElement* Module = FModuleUsers.ModuleElement(FCodeHandler.Globals(), M);
    if (Module == nullptr || !IsHyperlinked(Module, O, FCodeHandler)) return Inline();
    const int First = Src->Line2RealLine(E->SourceStart().Line);
    const int Last = Src->Line2RealLine(E->SourceStop().Line);
    if (First < 1 || Last < First) return {};
    AddToPendingList(Module);
    const std::string Lines = First == Last ? "Line " + std::to_string(First)
                                            : "Lines " + std::to_string(First) + "-" + std::to_string(Last);
    return "<p>" +
           MakeAnchor(FIds.IdOf(Module) + "." + FileExtension() + "#L" + std::to_string(First), Lines, true, FTarget) +
           " of " + HtmlEncode(ExtractFileName(Src->SourcePaths()[0])) + "</p>";
}

// The line where E is declared, in the file that holds it: linked to that
// line of its module's listing where the module's page lists its own file.
std::string TSiteBuilder::DeclLine(TAbsElement* E) {
    const TLoc Start = E->DeclarationBeginsLoc();
    const TSourceModule* Src = Start.IsUndefined() || Start.Line < 0 || E->IsExactlyModule()
                                   ? nullptr
                                   : FCodeHandler.SrcModules().GetSrcModule(Start.Module);
    if (Src == nullptr || Src->SourcePaths().empty()) return {};
    const int Line = Src->Line2RealLine(Start.Line);
    if (Line < 1) return {};
    const std::size_t File = static_cast<std::size_t>(Src->CodeLines().GetFileIndex(Start.Line));
    const std::string Text = "line " + std::to_string(Line);
    std::string Where = Text;
    TAbsElement* Module = FModuleUsers.ModuleElement(FCodeHandler.Globals(), Start.Module);
    if (File == 0 && FOrlOptionsHandler.ProjectOptions().IncludeSourceCode && Module != nullptr &&
        IsHyperlinked(Module, FOrlOptionsHandler.ProjectOptions(), FCodeHandler)) {
        AddToPendingList(Module);
        Where = MakeAnchor(FIds.IdOf(Module) + "." + FileExtension() + "#L" + std::to_string(Line), Text, true, FTarget);
    }
    const std::string Path = File < Src->SourcePaths().size() ? Src->SourcePaths()[File] : Src->SourcePaths()[0];
    return "<p>Declared at " + Where + " of " + HtmlEncode(ExtractFileName(Path)) + "</p>";
}

std::string TSiteBuilder::ShortDecl(TSiteSourceExcerpts& Excerpts, TAbsElement* T) {
    const bool IncludeSource = FOrlOptionsHandler.ProjectOptions().IncludeSourceCode;
    std::string Text;
    auto DeclExcerpt = [&] {
        return Excerpts.GetSourceExcerpt(T, T->DeclarationBeginsLoc(), T->DeclarationEndsLoc(), false, true);
    };
    if (T->HasFlag(efIsEnumerated)) {
        Text = Excerpts.GetEnumeratedDecl(T, true);
    } else if (T->IsExactlyConstant()) {
        Text = DeclExcerpt();
        std::size_t Colon = Text.find(">:<");
        std::size_t Equal = Text.find(">=<");
        std::size_t Cut = std::min(Colon, Equal);
        if (Cut != std::string::npos) Text = "<span><span><" + Text.substr(Cut + 3);
        const std::string Semicolon = "<span class=\"Uh\">;</span>";
        std::size_t S = FindAsciiNoCase(Text, Semicolon);
        if (S != std::string::npos) Text.erase(S, Semicolon.size());
    } else if (T->IsExactlyModuleBlock()) {
        Text = "-";
    } else if (IncludeSource && (T->IsExactlyVariable() || T->IsExactlyField()) && Excerpts.DeclarationIsLong(T)) {
        // One of many names declared together: its name and type, as its
        // page shows it; the whole list for each would grow a table of
        // them with the square of the names.
        Text = Excerpts.GetShortDecl(T);
    } else {
        Text = IncludeSource ? DeclExcerpt() : "-";
    }
    std::size_t Comment = FindAsciiNoCase(Text, "<span class=\"Cmt\">//");
    if (Comment != std::string::npos) Text = Text.substr(0, Comment) + "</span>";
    return Text;
}

}  // namespace orl
