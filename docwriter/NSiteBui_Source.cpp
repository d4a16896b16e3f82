/*
 * Turns stretches of source files into HTML listings for the pages of elements. An element's
 * location is mapped to a file and a line range, the lines come from a cache that holds one file,
 * their common indent is removed, and the listing writer marks them up with LinkIdentifier at hand
 * to resolve names. Enumerated constants and loose snippets need no file and bypass the cache. The
 * cache and the work buffer FCodeLines are members changed without a lock, so an object can serve
 * one excerpt at a time.
 */
#include "docwriter/NSiteBui_Source.h"

#include <sys/stat.h>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "docwriter/PHtmlCodestream.h"
#include "foundation/AsciiCase.h"
#include "foundation/TextEncoding.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdentifiers.h"

namespace orl {
namespace {

// The smallest indent (blanks) of the lines that hold more than whitespace,
// looking no further than the first line without indent; 0 when none.
std::size_t CommonIndent(const std::vector<std::string>& Lines) {
    std::size_t smallest = std::string::npos;
    for (const std::string& line : Lines) {
        bool blank = true;
        // Control characters count as whitespace too. The cast keeps UTF-8 bytes above 127 from
        // turning negative and passing for blanks.
        for (const char c : line)
            if (static_cast<unsigned char>(c) > 32) {
                blank = false;
                break;
            }
        if (blank) continue;
        // Tabs are not counted, so a line that begins with one has indent 0 and ends the search.
        // Lines indented by 4, 2 and 6 blanks give 2.
        std::size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ') ++indent;
        if (indent < smallest) smallest = indent;
        if (smallest == 0) break;
    }
    return smallest == std::string::npos ? 0 : smallest;
}

void RemoveIndent(std::vector<std::string>& Lines, std::size_t Indent) {
    // Whitespace-only lines had no say in the indent and may be shorter than it; the limit then
    // cuts them to nothing.
    for (std::string& line : Lines) line.erase(0, std::min(Indent, line.size()));
}

// Decides whether GetSourceExcerpt starts a declaration's listing in the lcClass context. Of the
// types, only classes count.
bool IsClassMemberDeclaration(const TAbsElement* Elem) {
    switch (Elem->ElemClass()) {
        case TElementClass::PascalField:
        case TElementClass::PascalFieldInstance:
        case TElementClass::PascalStrucProcedure:
        case TElementClass::PascalStrucFunction:
        case TElementClass::PascalConstructor:
        case TElementClass::PascalDestructor:
        case TElementClass::PascalOperator:
        case TElementClass::PascalProperty:
            return true;
        case TElementClass::PascalType:
            return Elem->TypeKind() == ktClass;
        default:
            return false;
    }
}

}  // namespace

TSiteSourceExcerpts::TSiteSourceExcerpts(TCodeHandler& Handler, const TSourceExcerptOptions& Options,
                                         TLinkToElementFunc LinkToElement, TElementIds* Ids)
    : FHandler(Handler), FOptions(Options), FLinkToElement(std::move(LinkToElement)), FIds(Ids) {}

void TSiteSourceExcerpts::RemoveCommonIndent(std::vector<std::string>& Lines) {
    const std::size_t indent = CommonIndent(Lines);
    if (indent > 0) RemoveIndent(Lines, indent);
}

// Returns a reference into the cache. The next call that has to read a file replaces what it
// refers to, so callers copy lines they want to change or keep. The file's identity is asked for
// on each call, so a file whose size or modification time has changed is read again.
const std::vector<std::string>& TSiteSourceExcerpts::CachedLines(const std::string& Path, bool& FromCache) {
    TFileIdentity identity;
    struct stat st {};
    if (::stat(Path.c_str(), &st) == 0) {
        identity.Device = static_cast<std::uint64_t>(st.st_dev);
        identity.Inode = static_cast<std::uint64_t>(st.st_ino);
        identity.Size = static_cast<std::int64_t>(st.st_size);
        // The cast comes first so that the multiplication runs in 64 bits: 2 s and 5 ns become
        // 2000000005.
        identity.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    FromCache = FCacheValid && identity.Size >= 0 && identity == FCachedIdentity &&
                SameTextAscii(Path, FCachedSourcePath);
    if (FromCache) {
        ++FFoundInCache;
        return FCachedSourceLines;
    }
    // Invalid until the new file is read whole: a failed read serves no
    // lines of the file before.
    FCacheValid = false;
    FCachedSourceLines.clear();
    const std::string bytes = ReadFileBytes(Path);
    TTextEncoding encoding{};
    std::string text;
    try {
        // When this throws, the assignment is not reached and text is still empty, so the fallback
        // starts from nothing.
        text = DecodeText(bytes, encoding);
    } catch (const EEncodingError&) {
        // Broken text in a declared encoding: keep what can be read.
        AppendUtf8Checked(text, bytes);
    }
    FCachedSourceLines = SplitTextLines(text);
    FCachedSourcePath = Path;
    FCachedIdentity = identity;
    FCacheValid = true;
    ++FNotFoundInCache;
    return FCachedSourceLines;
}

// Gives the listing as HTML, or empty text when the element, its module, file or line range cannot
// be determined. For a module, Start and Stop are ignored and its first source file is listed
// whole. DeclarationMode turns ids and highlighting off and lets abstract methods through, which
// have a declaration but no body to show.
std::string TSiteSourceExcerpts::GetSourceExcerpt(const TAbsElement* Elem, TLoc Start, TLoc Stop, bool LineNumbers,
                                                  bool DeclarationMode) {
    if (Elem == nullptr) return {};
    const TModIndex moduleIndex = Elem->GetModuleIndex();
    if (moduleIndex == -1) return {};
    const TSourceModule* srcModule = FHandler.SrcModules().GetSrcModule(moduleIndex);
    if (srcModule == nullptr) return {};
    const bool isModule = Elem->IsExactlyModule();

    std::string path;
    int fileIndex = 0;
    int firstLine = 1;
    int lastLine = 0;
    if (isModule) {
        if (srcModule->SourcePaths().empty()) return {};
        path = srcModule->SourcePaths()[0];
    } else {
        if (!DeclarationMode && Elem->IsAbstractMethod()) return {};
        if (Start.Line < 0 || Stop.Line < 0) return {};
        // Start and Stop count lines of the module's code, while the excerpt needs lines of the
        // file, counted from 1. The file is chosen by Start alone, so both ends are read as lines
        // of that one file.
        firstLine = srcModule->Line2RealLine(Start.Line);
        lastLine = srcModule->Line2RealLine(Stop.Line);
        if (lastLine < firstLine) return {};
        fileIndex = srcModule->CodeLines().GetFileIndex(Start.Line);
        if (fileIndex < 0 || fileIndex >= static_cast<int>(srcModule->SourcePaths().size())) return {};
        path = srcModule->SourcePaths()[static_cast<std::size_t>(fileIndex)];
    }

    THtmlCodeStream stream(isModule, LineNumbers, !DeclarationMode, srcModule, fileIndex);
    bool fromCache = false;
    const std::vector<std::string>& fileLines = CachedLines(path, fromCache);

    // A module lists its whole file; its common indent goes in a copy, so
    // the cached lines stay the file's own for the excerpts after it.
    const std::vector<std::string>* lines = &fileLines;
    if (isModule) {
        const std::size_t indent = CommonIndent(fileLines);
        if (indent > 0) {
            FCodeLines = fileLines;
            RemoveIndent(FCodeLines, indent);
            lines = &FCodeLines;
        }
    } else {
        const int count = static_cast<int>(fileLines.size());
        FCodeLines.assign(fileLines.begin() + std::min(firstLine - 1, count),
                          fileLines.begin() + std::min(lastLine, count));
        RemoveCommonIndent(FCodeLines);
        lines = &FCodeLines;
    }

    TListingOptions options;
    options.FilesParsed = FOptions.FilesParsed;
    options.WriteIds = !DeclarationMode;
    options.HiLiUnused = !DeclarationMode && FOptions.SourceHiLiUnusedID;
    options.HiLiExposed = !DeclarationMode && FOptions.SourceHiLiExposedID;
    options.HiLiExposedUnused = !DeclarationMode && FOptions.SourceHiLiExposedUnUsedID;
    const TListingContext context =
        DeclarationMode && !isModule && IsClassMemberDeclaration(Elem) ? lcClass : lcNone;

    // lines points into the cache or to FCodeLines, so a link function called from here must not
    // ask this object for another excerpt. The argument firstLine - 1 is the number of file lines
    // before the excerpt, 0 for a module.
    WriteSourceListing(FHandler, *lines, Elem, stream, LinkProc(), srcModule, moduleIndex, firstLine - 1, options,
                       context, FIds, isModule ? -1 : Start.Line);
    FCodeLines.clear();
    return "\r\n" + stream.TakeText();
}

std::string TSiteSourceExcerpts::GetDeclText(const TAbsElement* Elem) {
    if (Elem == nullptr) return {};
    if (Elem->IsExactlyConstant() && Elem->HasFlag(efIsEnumerated)) return GetEnumeratedDecl(Elem, false);
    return GetSourceExcerpt(Elem, Elem->DeclarationBeginsLoc(), Elem->DeclarationEndsLoc(), false, true);
}

// Writes the constant with its owner in parentheses, or the owner alone when TypeOnly is set: a
// constant Red owned by TColor gives "Red (TColor)" or "TColor".
std::string TSiteSourceExcerpts::GetEnumeratedDecl(const TAbsElement* Elem, bool TypeOnly) {
    if (Elem == nullptr) return {};
    const TSourceModule* srcModule = FHandler.SrcModules().GetSrcModule(Elem->GetModuleIndex());
    THtmlCodeStream stream(false, false, false, srcModule);
    stream.Initialize(0);
    std::string name;
    AppendHtmlEscaped(name, Elem->Name());
    if (!TypeOnly) {
        stream.WriteConstant(name, {}, true, false);
        stream.WriteUnhandled(" (");
    }
    // Owner is reached through TAbsBaseElement, so the element's kind is checked before the cast.
    TAbsElement* owner = Elem->IsAbsBaseElement() ? static_cast<const TAbsBaseElement*>(Elem)->Owner() : nullptr;
    if (owner != nullptr) {
        std::string ownerName;
        AppendHtmlEscaped(ownerName, owner->Name());
        const std::string link = FLinkToElement ? FLinkToElement(owner) : std::string();
        if (!link.empty())
            stream.WriteIdentifierURL(ownerName, link, true, false);
        else
            stream.WriteIdentifier(ownerName, {}, true, false);
    } else {
        stream.WriteIdentifier(name, {}, true, false);
    }
    if (!TypeOnly) stream.WriteUnhandled(")");
    stream.Finish();
    return "\r\n" + stream.TakeText() + "\r\n";
}

std::string TSiteSourceExcerpts::GetCodeSnippet(std::string_view Snippet) {
    // A snippet belongs to no module, so the stream gets none, and the writer is given no link
    // function.
    THtmlCodeStream stream(false, false, false, nullptr);
    std::vector<std::string> lines = SplitTextLines(Snippet);
    RemoveCommonIndent(lines);
    WriteCodeSnippet(lines, stream);
    return "\r\n" + stream.TakeText();
}

TIdentifierLinkProc TSiteSourceExcerpts::LinkProc() {
    // The returned function holds this object's address and must not outlive it.
    return [this](std::string& Link, const std::string& Name, const TAbsElement* Context, TAbsElement*& Found,
                  const TLoc& Loc) { LinkIdentifier(Link, Name, Context, Found, Loc); };
}

// Found and Link are separate results. Found receives an element that matches the name and place
// even where no link is allowed; Link then stays empty. The lists are tried in order until one
// yields a link, so after a match without a link a later list can still replace Found.
void TSiteSourceExcerpts::LinkIdentifier(std::string& Link, const std::string& Name, const TAbsElement* Context,
                                         TAbsElement*& Found, const TLoc& Loc) {
    Link.clear();
    const std::int32_t key = FHandler.Globals().StringTable().GetKey(Name);
    // A name without a key ends the search at once, and Found keeps the value the caller gave it.
    if (key == -1) return;
    const TSourceModuleList& modules = FHandler.SrcModules();
    auto reported = [&](const TAbsElement* E) {
        const TSourceModule* m = modules.GetSrcModule(E->GetModuleIndex());
        return m != nullptr && m->Reported();
    };
    auto linkTo = [&](TAbsElement* E) { return FLinkToElement ? FLinkToElement(E) : std::string(); };

    const TIdentifierLists& ids = FHandler.Globals().AllIds();
    // Pairs the lists with the hyperlink switches that govern them. Parameters are searched so
    // that Found is set, but they are never linked.
    const struct {
        const TIdList* List;
        bool Allowed;
    } lists[] = {
        {ids.ProcsList.get(), FOptions.HyperlinkSubprogs},
        {ids.FuncsList.get(), FOptions.HyperlinkSubprogs},
        {ids.ParamsList.get(), false},
        {ids.ConstsList.get(), FOptions.HyperlinkConstants},
        {ids.ConstructorsList.get(), FOptions.HyperlinkSubprogs},
        {ids.DestructorsList.get(), FOptions.HyperlinkSubprogs},
        {ids.StrucProcsList.get(), FOptions.HyperlinkSubprogs},
        {ids.StrucFuncsList.get(), FOptions.HyperlinkSubprogs},
        {ids.TypesList.get(), FOptions.HyperlinkTypes},
        {ids.VarsList.get(), FOptions.HyperlinkVariables},
        {ids.FieldsList.get(), FOptions.HyperlinkFields},
        {ids.PropsList.get(), FOptions.HyperlinkProperties},
        {ids.OperatorsList.get(), FOptions.HyperlinkOperators},
    };
    for (const auto& entry : lists) {
        if (entry.List == nullptr) continue;
        const std::vector<int>* positions = entry.List->PositionsWithKey(key);
        if (positions == nullptr) continue;
        for (const int pos : *positions) {
            TAbsElement* e = entry.List->Item(pos);
            // Several elements can share a name; the location picks the one that is meant.
            if (e == nullptr || e->NameKey() != key || !e->IsAtLocation(Loc)) continue;
            Found = e;
            if (entry.Allowed && !e->IsLocal() && e != Context && e->Declared() && !e->PreDefined() && reported(e))
                Link = linkTo(e);
            // The first match at this location settles the list, whether or not it gave a link.
            break;
        }
        if (!Link.empty()) return;
    }

    // Modules come last and are matched by name alone, with neither a location test nor a
    // hyperlink switch. The context's own module is found but not linked.
    if (const TIdList* list = ids.ModulesList.get()) {
        const std::vector<int>* positions = list->PositionsWithKey(key);
        if (positions == nullptr) return;
        for (const int pos : *positions) {
            TAbsElement* m = list->Item(pos);
            if (m == nullptr || m->NameKey() != key || m->GetModuleIndex() == -1) continue;
            Found = m;
            const TModIndex contextModule = Context != nullptr ? Context->GetModuleIndex() : -1;
            if (m->GetModuleIndex() != contextModule && m->Declared() && !m->PreDefined() && reported(m))
                Link = linkTo(m);
            break;
        }
    }
}

}  // namespace orl
