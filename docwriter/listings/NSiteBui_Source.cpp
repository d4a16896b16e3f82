#include "docwriter/listings/NSiteBui_Source.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "docwriter/base/HtmlEscape.h"
#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "docwriter/base/GHtml.h"
#include "docwriter/listings/NListingBinding.h"
#include "docwriter/base/NUtils.h"
#include "docwriter/listings/PHtmlCodestream.h"
#include "foundation/AsciiCase.h"
#include "foundation/GThread.h"
#include "foundation/TextEncoding.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdentifiers.h"
#include "source/PIncludeFileCache.h"
#include "source/PKeyword.h"
#include "source/PSourceTexts.h"

namespace orl {
namespace {

// The smallest indent (blanks) of the lines that hold more than whitespace,
// looking no further than the first line without indent; 0 when none.
template <class LineOf>
std::size_t CommonIndentOf(std::size_t From, std::size_t To, LineOf&& Line) {
    std::size_t smallest = std::string::npos;
    for (std::size_t entry = From; entry < To; ++entry) {
        const std::string_view line = Line(entry);
        bool blank = true;
        for (const char c : line)
            if (static_cast<unsigned char>(c) > 32) {
                blank = false;
                break;
            }
        if (blank) continue;
        std::size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ') ++indent;
        if (indent < smallest) smallest = indent;
        if (smallest == 0) break;
    }
    return smallest == std::string::npos ? 0 : smallest;
}

std::size_t CommonIndent(const std::vector<std::string>& Lines) {
    return CommonIndentOf(0, Lines.size(), [&](std::size_t I) { return std::string_view(Lines[I]); });
}

void RemoveIndent(std::vector<std::string>& Lines, std::size_t Indent) {
    for (std::string& line : Lines) line.erase(0, std::min(Indent, line.size()));
}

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

// Target's name, linked to its page where it has one.
void WriteElementName(THtmlCodeStream& Stream, TAbsElement* Target, TModIndex Within,
                      const TLinkToElementFunc& LinkTo) {
    std::string name;
    AppendHtmlEscaped(name, Target->Name());
    const std::string link = LinkTo ? LinkTo(Target, Within) : std::string();
    if (!link.empty())
        Stream.WriteIdentifierURL(name, link, true, false);
    else
        Stream.WriteIdentifier(name, {}, true, false);
}

}  // namespace

TSiteSourceExcerpts::TSiteSourceExcerpts(TCodeHandler& Handler, const TSourceExcerptOptions& Options,
                                         TLinkToElementFunc LinkToElement, TElementIds* Ids)
    : FHandler(Handler), FOptions(Options), FLinkToElement(std::move(LinkToElement)), FIds(Ids) {}

void TSiteSourceExcerpts::RemoveCommonIndent(std::vector<std::string>& Lines) {
    const std::size_t indent = CommonIndent(Lines);
    if (indent > 0) RemoveIndent(Lines, indent);
}

std::string_view TSiteSourceExcerpts::CachedLine(std::size_t Index) const { return FCachedText->LineAt(Index); }

std::size_t TSiteSourceExcerpts::CachedLineCount() const {
    return FCachedText != nullptr ? FCachedText->LineCount() : 0;
}

std::string TSiteSourceExcerpts::SourceLineOf(TLoc Loc) {
    const TSourceModule* srcModule = FHandler.SrcModules().GetSrcModule(Loc.Module);
    if (srcModule == nullptr || Loc.Line < 0 || Loc.Line >= srcModule->CodeLines().Count()) return {};
    const int fileIndex = srcModule->CodeLines().GetFileIndex(Loc.Line);
    if (fileIndex < 0 || fileIndex >= static_cast<int>(srcModule->SourcePaths().size())) return {};
    const int line = srcModule->Line2RealLine(Loc.Line) - 1;
    try {
        // False only says the file was not the cached one: it is now.
        ReadCached(srcModule->SourcePaths()[static_cast<std::size_t>(fileIndex)]);
    } catch (const Exception&) {
        return {};  // the value column then counts on; the page is no failure
    }
    if (line < 0 || static_cast<std::size_t>(line) >= CachedLineCount()) return {};
    return std::string(CachedLine(static_cast<std::size_t>(line)));
}

bool TSiteSourceExcerpts::ReadCached(const std::string& Path) {
    // The text the parse read, whatever the file holds now (an editor may
    // have saved it since): the pages show the declarations of that text,
    // and its listing is of the same text. Every excerpt of the run (and
    // every worker process) shares its lines.
    const TSourceTexts* kept = FHandler.Globals().SourceTexts.get();
    const TLoadedText* text = kept != nullptr ? kept->Find(Path) : nullptr;
    TSourceFileIdentity identity;
    if (text == nullptr) SourceFileIdentity(Path, identity);
    // Paths compare exactly: a.pas and A.PAS may be two files.
    if (FCacheValid && Path == FCachedSourcePath &&
        (text != nullptr ? text == FCachedText
                         : FOwnText != nullptr && identity.Size >= 0 && identity == FCachedIdentity)) {
        ++FFoundInCache;
        return true;
    }
    // Invalid until the new file is read whole: a failed read serves no
    // lines of the file before.
    FCacheValid = false;
    FCachedText = nullptr;
    if (text == nullptr) {
        // A file the parse did not read: as it reads now.
        FOwnText.reset();
        const std::string bytes = ReadFileBytes(Path);
        TTextEncoding encoding{};
        std::string decoded;
        try {
            decoded = DecodeText(bytes, encoding);
        } catch (const EEncodingError&) {
            // Broken text in a declared encoding: keep what can be read.
            AppendUtf8Checked(decoded, bytes);
        }
        // Split as the parse splits a file: CR LF, CR or LF ends a line, and
        // a break after the last line starts none.
        FOwnText = std::make_unique<TLoadedText>();
        FOwnText->SetText(std::move(decoded));
        text = FOwnText.get();
        ++FReadFromDisk;
    } else {
        FOwnText.reset();
    }
    FCachedText = text;
    FCachedSourcePath = Path;
    FCachedIdentity = identity;
    FCacheValid = true;
    ++FNotFoundInCache;
    return false;
}

std::string TSiteSourceExcerpts::GetSourceExcerpt(const TAbsElement* Elem, TLoc Start, TLoc Stop, bool LineNumbers,
                                                  bool DeclarationMode, const TCodeText::TDrain& Drain) {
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
        firstLine = srcModule->Line2RealLine(Start.Line);
        lastLine = srcModule->Line2RealLine(Stop.Line);
        if (lastLine < firstLine) return {};
        fileIndex = srcModule->CodeLines().GetFileIndex(Start.Line);
        if (fileIndex < 0 || fileIndex >= static_cast<int>(srcModule->SourcePaths().size())) return {};
        path = srcModule->SourcePaths()[static_cast<std::size_t>(fileIndex)];
    }

    THtmlCodeStream stream(isModule, LineNumbers, !DeclarationMode, srcModule, fileIndex);
    if (Drain) stream.SetDrain(Drain, kExcerptPieceBytes);
    ReadCached(path);
    const std::size_t lineCount = CachedLineCount();

    // The lines listed: a module's whole file, else the element's lines.
    std::size_t from = 0, to = lineCount;
    if (!isModule) {
        from = std::min<std::size_t>(static_cast<std::size_t>(firstLine - 1), lineCount);
        to = std::min<std::size_t>(static_cast<std::size_t>(lastLine), lineCount);
    }
    // Without the indent they all share, as the listing reads them.
    const std::size_t indent = CommonIndentOf(from, to, [&](std::size_t I) { return CachedLine(I); });

    TListingOptions options;
    options.FilesParsed = FOptions.FilesParsed;
    options.WriteIds = !DeclarationMode;
    options.HiLiUnused = !DeclarationMode && FOptions.SourceHiLiUnusedID;
    options.HiLiExposed = !DeclarationMode && FOptions.SourceHiLiExposedID;
    options.HiLiExposedUnused = !DeclarationMode && FOptions.SourceHiLiExposedUnUsedID;
    options.Stopped = FStopped;
    const TListingContext context =
        DeclarationMode && !isModule && IsClassMemberDeclaration(Elem) ? lcClass : lcNone;

    stream.WriteMarkup("\r\n");
    // One text, the lines joined by CR LF, none after the last (as the
    // listing reads it), made straight from the kept lines: a copy of each
    // line first (a block of a large unit's main block, a hundred thousand
    // of them) held some 64 bytes a line beside the text.
    std::string text;
    std::size_t size = (to - from) * 2;
    for (std::size_t i = from; i < to; ++i) size += CachedLine(i).size();
    text.reserve(size);
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) text.append("\r\n");
        const std::string_view line = CachedLine(i);
        text.append(line.substr(std::min(indent, line.size())));
    }
    WriteSourceListingText(FHandler, std::move(text), Elem, stream, LinkProc(), srcModule, moduleIndex, firstLine - 1,
                           options, context, FIds, isModule ? -1 : Start.Line);
    return stream.TakeText();
}

std::string TSiteSourceExcerpts::GetDeclText(const TAbsElement* Elem) {
    if (Elem == nullptr) return {};
    if (Elem->IsExactlyConstant() && Elem->HasFlag(efIsEnumerated)) return GetEnumeratedDecl(Elem, false);
    return GetSourceExcerpt(Elem, Elem->DeclarationBeginsLoc(), Elem->DeclarationEndsLoc(), false, true);
}

bool TSiteSourceExcerpts::DeclarationIsLong(const TAbsElement* Elem) {
    // Names declared together share their declaration: where it is long, each
    // one's page would repeat it, a link per name, and the site would grow
    // with the square of the names.
    constexpr std::size_t kLongDeclaration = 1000;
    const TLoc Start = Elem->DeclarationBeginsLoc();
    const TLoc Stop = Elem->DeclarationEndsLoc();
    const TSourceModule* srcModule = FHandler.SrcModules().GetSrcModule(Elem->GetModuleIndex());
    if (srcModule == nullptr || Start.Line < 0 || Stop.Line < Start.Line) return false;
    std::size_t chars = 0;
    for (TExpandedLine line = Start.Line; line <= Stop.Line && chars <= kLongDeclaration; ++line)
        chars += static_cast<std::size_t>(srcModule->CodeLines().LineSize(line));
    return chars > kLongDeclaration;
}

std::string TSiteSourceExcerpts::GetShortDecl(const TAbsElement* Elem) {
    // The name and its type alone, the type linked where it has a page.
    const TSourceModule* srcModule = FHandler.SrcModules().GetSrcModule(Elem->GetModuleIndex());
    THtmlCodeStream stream(false, false, false, srcModule);
    stream.Initialize(0);
    std::string name;
    AppendHtmlEscaped(name, Elem->Name());
    stream.WriteIdentifier(name, {}, true, false);
    // A generic instance stands for its generic type; an anonymous type has
    // no name to show.
    const auto* base = ElemCast<TAbsBaseElement>(Elem);
    TAbsElement* type = base != nullptr && base->PasType() != nullptr ? DocumentedElement(base->PasType()) : nullptr;
    if (type != nullptr && !type->Name().empty() && type->Name()[0] != '@') {
        stream.WriteUnhandled(": ");
        WriteElementName(stream, type, Elem->GetModuleIndex(), FLinkToElement);
    }
    stream.WriteUnhandled(";");
    stream.Finish();
    return "\r\n" + stream.TakeText() + "\r\n";
}

std::string TSiteSourceExcerpts::GetEnumeratedDecl(const TAbsElement* Elem, bool TypeOnly) {
    if (Elem == nullptr) return {};
    const TSourceModule* srcModule = FHandler.SrcModules().GetSrcModule(Elem->GetModuleIndex());
    THtmlCodeStream stream(false, false, false, srcModule);
    stream.Initialize(0);
    std::string name;
    AppendHtmlEscaped(name, Elem->Name());
    TAbsElement* owner = Elem->IsAbsBaseElement() ? static_cast<const TAbsBaseElement*>(Elem)->Owner() : nullptr;
    // An enumeration written where it is used has no name to show.
    if (IsAnonymousType(owner)) {
        if (!TypeOnly) stream.WriteConstant(name, {}, true, false);
        stream.Finish();
        return "\r\n" + stream.TakeText() + "\r\n";
    }
    if (!TypeOnly) {
        stream.WriteConstant(name, {}, true, false);
        stream.WriteUnhandled(" (");
    }
    if (owner != nullptr) {
        WriteElementName(stream, owner, Elem->GetModuleIndex(), FLinkToElement);
    } else {
        stream.WriteIdentifier(name, {}, true, false);
    }
    if (!TypeOnly) stream.WriteUnhandled(")");
    stream.Finish();
    return "\r\n" + stream.TakeText() + "\r\n";
}

std::string TSiteSourceExcerpts::GetCodeSnippet(std::string_view Snippet) {
    THtmlCodeStream stream(false, false, false, nullptr);
    std::vector<std::string> lines = SplitTextLines(Snippet);
    RemoveCommonIndent(lines);
    WriteCodeSnippet(RunKeywords(FHandler.Globals()), lines, stream);
    return "\r\n" + stream.TakeText();
}

}  // namespace orl
