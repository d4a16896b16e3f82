#pragma once
// The tagged-document producer: copies a template and replaces every tag
// {#Name} by the text a handler supplies. Works on UTF-8 bytes throughout: text
// that is copied keeps its bytes and replacements are inserted as they are. In
// a template a "{" followed by "#" (blanks between allowed) starts a tag, and
// a "{" before anything else loses the blanks after it. A document pass is
// given the mark that the XSL pass wrote into every tag of the template: there
// only marked tags and the tags of the comment markup are tags, so that text
// from sources, comments, names and paths can never start one. A
// handler may mark the stretch between two tags and read it back (code
// snippets), and when a handler fails the text being read goes to an error
// file so that the failing input can be inspected.
//
// The XSLT side is in GTagDoc_Xslt.h.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Exceptions.h"

namespace orl {

class TTaggedDocProducer;

// Appends Text to the document Out; where Out has no room it grows to a
// quarter more than it then needs (not to twice what it had), so that a
// document never holds much more than its own length.
void AppendToDocument(std::string& Out, std::string_view Text);

// Tag handler: (producer, tag name, replacement). The producer passes the same
// string to every call and writes whatever it holds afterwards.
using TTagEvent = std::function<void(TTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText)>;

class TTaggedDocProducer {
public:
    TTaggedDocProducer() = default;
    virtual ~TTaggedDocProducer() = default;
    TTaggedDocProducer(const TTaggedDocProducer&) = delete;
    TTaggedDocProducer& operator=(const TTaggedDocProducer&) = delete;

    // The template as text (not owned; must outlive the pass). Clears Path.
    void SetDoc(const std::string* Text);
    const std::string* Doc() const { return FTemplateDoc; }
    // The template as a file. Clears Doc.
    void SetPath(const std::string& Path);
    const std::string& Path() const { return FTemplatePath; }

    const std::string& ErrorFilePath() const { return FErrorFilePath; }
    void SetErrorFilePath(const std::string& Value) { FErrorFilePath = Value; }
    // The open folder the error file goes into (-1: its path's folder);
    // not owned.
    void SetErrorFileFolder(int Fd) { FErrorFileFolder = Fd; }
    // The error file of a pass that a Stop ended (empty: none). A stop is no
    // fault of the text: its file goes with the unfinished site, never
    // where the user looks.
    void SetStopErrorFilePath(const std::string& Value) { FStopErrorFilePath = Value; }
    const TTagEvent& OnTag() const { return FOnTag; }
    void SetOnTag(TTagEvent Value) { FOnTag = std::move(Value); }

    // One pass over the template; the output.
    std::string GetContent();
    // The same, the output written over Out (its memory kept for the next).
    void GetContentInto(std::string& Out);
    // The same, the output in parts: the texts Parts is given (emptied
    // first), in order, and then Out. A replacement of at least
    // kOwnPartBytes becomes a part as the handler made it, never copied
    // behind the text before it: the listing of a large unit, most of its
    // page, was held twice, and the page's text once more as it grew. The
    // size of a listing's pieces (TSiteSourceExcerpts::kExcerptPieceBytes):
    // a page of a few hundred kilobytes, its listing returned whole and
    // copied behind the text, held both, the worker's peak.
    static constexpr std::size_t kOwnPartBytes = 64 * 1024;
    void GetContentInto(std::string& Out, std::vector<std::string>& Parts);
    // The same, Parts handed to Ready as soon as a part is made, before the
    // tags after it are expanded: it may write them out and empty the list,
    // and a page whose main block and listing are both large then never
    // holds both. What Ready throws ends the pass as it is (no error file).
    // The output itself becomes a part each time it has grown to
    // kOwnPartBytes: an index page of megabytes was held whole beside the
    // text it was made from.
    using TPartsReady = std::function<void(std::vector<std::string>& Parts)>;
    void GetContentInto(std::string& Out, std::vector<std::string>& Parts, const TPartsReady& Ready);
    // One pass; the output written to the file (only when the pass succeeded).
    void GetContentToFile(const std::string& Path);

    // During a handler call: whether the replacement may be handed out in
    // pieces as it is made (a pass with Ready, its output not suspended).
    bool TakesReplacementPieces() const;
    // During such a call: Text, the next piece of the replacement (what the
    // handler leaves in its ReplaceText comes after the last), is handed to
    // Ready at once, after the output before the tag, as parts of their own.
    // A text is taken as it is: the handler does to each piece what it
    // would do to the whole.
    // A text given up is taken as it is, not copied (a piece may be a line
    // of megabytes).
    void WriteReplacementPiece(std::string Text);

    // For handlers: during a handler call the current position is the tag's
    // closing brace. The start marker suspends output, the stop marker resumes
    // it; GetMarkedString gives the input bytes from start to stop, both
    // included (empty when stop lies before start).
    void SetStartMarker(std::ptrdiff_t AddPos);
    void SetStopMarker(std::ptrdiff_t AddPos);
    std::string GetMarkedString() const;
    // Byte offsets in the input of the tag being handled: its "{" and its "}".
    std::size_t CurrentTagStart() const { return FTagStart; }
    std::size_t CurrentPos() const { return FPos; }
    // The text being read by the pass in progress.
    std::string_view Input() const { return FInput; }

    // Empty for a template pass. Otherwise a document pass: only "{#" + Mark +
    // name + "}" (a tag of the template) and "{#NAME}" of the comment markup
    // (IMGON, CODEOFF, ...) are tags; any other "{" before "#" is written as
    // "&#123;".
    void SetTagMark(std::string Mark) { FTagMark = std::move(Mark); }
    const std::string& TagMark() const { return FTagMark; }
    // During a handler call: the tag came from the comment markup in the
    // document's text, not from the template.
    bool CurrentTagFromText() const { return FTagFromText; }
    // Output is suspended between a start and a stop marker.
    bool OutputSuspended() const { return FSuspendOutput; }

private:
    void Run(std::string& Out, std::vector<std::string>* Parts = nullptr, const TPartsReady* Ready = nullptr);
    // Hands the parts to Ready; what it throws is remembered as its own.
    void HandParts();

    const std::string* FTemplateDoc = nullptr;
    std::string FTemplatePath;
    std::string FErrorFilePath;
    int FErrorFileFolder = -1;
    std::string FStopErrorFilePath;
    TTagEvent FOnTag;
    std::string_view FInput;     // the text being read during a pass
    std::size_t FPos = 0;        // position of the current token
    std::size_t FTagStart = 0;
    std::ptrdiff_t FStartMarker = 0;
    std::ptrdiff_t FStopMarker = -1;
    bool FSuspendOutput = false;
    std::string FTagMark;
    bool FTagFromText = false;
    // The pass in progress: its output, parts and Ready (nil outside one),
    // whether a handler is being called, and whether Ready failed.
    std::string* FOut = nullptr;
    std::vector<std::string>* FParts = nullptr;
    const TPartsReady* FReady = nullptr;
    bool FInHandler = false;
    bool FReadyFailed = false;
};

// What marks a "{" of the export's text that a "#" follows: the loaded
// export carries it between the two (U+E000, a private-use character), so
// that no text of a source, project file or file name reaches a document as
// a tag, and every "{#" of a transformed document is the template's, however
// the template built it. The document pass writes such a "{" as "&#123;" and
// drops the mark (also when the page's encoding wrote it as a character
// reference). The tags of the comment markup ("{#CODEON}" ...) stay tags.
inline constexpr std::string_view TextBraceMark = "\xEE\x80\x80";
// Text with that mark put after every such "{"; the text itself when none.
bool MarkTextBraces(std::string_view Text, std::string& Out);

// Text with every "{" that a "#" follows (blanks between allowed) written as
// "&#123;": HTML that shows the same and that no pass reads as a tag.
std::string NoTagText(std::string_view Text);
// The same in place: a text without such a "{" is left as it is, with no
// copy made.
void MakeNoTagText(std::string& Text);

// The characters of Text that a template would read as code where a tag of
// the template load stands: the quotes that end the XPath string literal
// the tag is written in (select="'{#Extension}'"), and the braces of an
// attribute value template, each in double quotes ("'" and "{"). Empty when
// it holds none.
std::string TemplateCodeChars(std::string_view Text);

// The first MaxChars characters (UTF-8) of a text, cut back so that no tag
// of the comment markup and no pair of them (CODEON to CODEOFF, IMGON to
// IMGOFF, URLAON to URLBOFF) is cut in two. The XSLT function site:cut.
std::string CutOutsideTagPairs(std::string_view Text, std::size_t MaxChars);

}  // namespace orl
