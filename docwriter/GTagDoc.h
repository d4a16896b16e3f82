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
// The second half is the XSLT side: the XML export loaded once per run with
// its ids registered and its nodes ordered, shared read-only by every
// transformation, and the transformation of that document with a stylesheet
// held in memory.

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
class TExportIdTable;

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
    // One pass; the output written to the file (only when the pass succeeded).
    void GetContentToFile(const std::string& Path);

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
    std::string Run();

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

// The first MaxChars characters (UTF-8) of a text, cut back so that no tag
// of the comment markup and no pair of them (CODEON to CODEOFF, IMGON to
// IMGOFF, URLAON to URLBOFF) is cut in two. The XSLT function site:cut.
std::string CutOutsideTagPairs(std::string_view Text, std::size_t MaxChars);

// ---------------------------------------------------------------------------
// XSLT

// A failure of libxml2 or libxslt: the message names the file (or stylesheet)
// and carries the library's own message.
class EXsltError : public Exception {
public:
    using Exception::Exception;
};

// The XML export of a run, loaded once. Every "Item" element's "id" attribute
// is registered as an XML id (so stylesheets select an element with id()),
// and the document's nodes are ordered once, so that a transformation costs
// the same whatever the size of the export. Read-only after loading: any
// number of threads may transform it at once.
class TXmlExportDocument {
public:
    ~TXmlExportDocument();
    TXmlExportDocument(const TXmlExportDocument&) = delete;
    TXmlExportDocument& operator=(const TXmlExportDocument&) = delete;

    // Raises EXsltError "Cannot load <path>: <libxml2 message>". Stopped,
    // when given, is asked before each piece of the file is read; once it
    // answers true the loading ends and the result is nullptr.
    static std::unique_ptr<TXmlExportDocument> LoadFromFile(const std::string& Path,
                                                            const std::function<bool()>& Stopped = {});
    static std::unique_ptr<TXmlExportDocument> LoadFromMemory(std::string_view Text, const std::string& Name);

    void* Handle() const { return FDoc; }  // the xmlDocPtr
    const std::string& Name() const { return FName; }
    std::size_t NumIds() const { return FNumIds; }

private:
    friend class TXmlExportLoader;
    // What a loader gathered while parsing; without it the constructor
    // gathers it from the tree.
    struct TParsedFacts;
    TXmlExportDocument(void* Doc, std::string Name, TParsedFacts* Facts = nullptr);
    void* FDoc;
    std::string FName;
    std::unique_ptr<TExportIdTable> FIds;  // the document's ids
    std::size_t FNumIds = 0;
};

// The export parsed while it is written: the writer hands it on piece by
// piece (Feed), so that its whole text is never held, and Finish gives the
// document. Parsed with the options of LoadFromFile.
class TXmlExportLoader {
public:
    // Name: the document's name in messages and its base URL (the path the
    // export has, or would have, as a file). Stopped, when given, is asked
    // before each piece; once it answers true the rest is ignored and Finish
    // gives nullptr. ReadRecords false leaves every record to the parser.
    explicit TXmlExportLoader(std::string Name, std::function<bool()> Stopped = {}, bool ReadRecords = true);
    ~TXmlExportLoader();
    TXmlExportLoader(const TXmlExportLoader&) = delete;
    TXmlExportLoader& operator=(const TXmlExportLoader&) = delete;

    // A loader already fed with the whole text.
    static std::unique_ptr<TXmlExportLoader> OfText(std::string_view Text, std::string Name);

    // Errors are kept for Finish; what follows one is ignored.
    void Feed(std::string_view Bytes);
    // Raises EXsltError "Cannot load <name>: <libxml2 message>" as
    // LoadFromFile does. Once only.
    std::unique_ptr<TXmlExportDocument> Finish();
    const std::string& Name() const { return FName; }
    // The records built here from the text rather than read by the parser.
    std::size_t NumRecordsRead() const { return FNumRecordsRead; }
    // How often a record was scanned for its end: once each, and a few times
    // more for one longer than the pieces.
    std::size_t NumRecordScans() const { return FNumRecordScans; }

private:
    void Parse(std::string_view Bytes, bool Last);
    // Makes the parser once the prolog and the root's start tag are in (or
    // the text is not the writer's), and hands it those.
    void Start(bool Last);
    // The records after the root's start tag, read here while they are of
    // the writer's kind; the parser takes the rest.
    void ReadRecords(std::string_view Bytes, bool Last);
    void HandOver(std::string_view Rest, bool Last);
    // Ends the thread that gathers the built records' ids and index.
    void EndFollower();

    void* FCtxt = nullptr;  // the push parser, made once the encoding can be told
    std::shared_ptr<void> FBuilder;  // what builds the tree beside the parser, while parsing
    std::shared_ptr<void> FFollower;  // what gathers the built records' ids and index, while reading them
    std::string FName;
    std::function<bool()> FStopped;
    std::string FStart;  // the first bytes, until the root's start tag is in
    bool FReadRecords;
    bool FReading = false;  // the records are read here, not by the parser
    std::string FPending;   // the start of a record not yet complete
    std::size_t FScanAgainAt = 0;  // FPending's length at which that record is scanned again
    std::size_t FNumRecordsRead = 0;
    std::size_t FNumRecordScans = 0;
    bool FWasStopped = false;
    bool FFinished = false;
};

// A stylesheet compiled once: any number of threads may transform with it at
// once. Params are string values handed to the stylesheet's top-level
// xsl:param elements of the same names (a stylesheet without such a param
// ignores it).
// Ends transformations in progress from another thread. A transformation
// handed this object registers while it runs; Stop() makes each registered
// one (and any that starts later) give up at the engine's next step, and
// Transform then raises ECancelled.
class TTransformStop {
public:
    void Stop();
    bool Stopped() const;
    // Transformations running now.
    int Running() const;

private:
    friend class TXslStylesheet;
    bool Enter(void* Context);  // false when already stopped
    void Leave(void* Context);

    mutable std::mutex FLock;
    bool FStopped = false;
    std::vector<void*> FContexts;
};

class TXslStylesheet {
public:
    using TParams = std::vector<std::pair<std::string, std::string>>;
    // The text of a stylesheet that the compilation reads from a local file
    // through xsl:include or xsl:import, as the caller wants it compiled.
    using TIncludeFilter = std::function<std::string(const std::string& Text)>;
    // Raises EXsltError as XsltTransform does. Imported and included
    // stylesheets are read from local files only, never over the network.
    static std::shared_ptr<const TXslStylesheet> Compile(const std::string& StylesheetText, const std::string& BaseUrl,
                                                         const TIncludeFilter* IncludeFilter = nullptr);
    ~TXslStylesheet();
    TXslStylesheet(const TXslStylesheet&) = delete;
    TXslStylesheet& operator=(const TXslStylesheet&) = delete;
    // With Stop: ends early, raising ECancelled, once Stop->Stop() is called.
    std::string Transform(const TXmlExportDocument& XmlDocument, const TParams& Params = {},
                          TTransformStop* Stop = nullptr) const;

private:
    TXslStylesheet(void* Style, std::string Name) : FStyle(Style), FName(std::move(Name)) {}
    void* FStyle;
    std::string FName;
};

// Transforms the export with a stylesheet given as text. BaseUrl is the
// stylesheet's location (the templates folder plus a file name), against
// which xsl:include and xsl:import resolve. The result is the serialised
// output as the stylesheet's xsl:output asks for it. Raises EXsltError with
// the stylesheet's name and the engine's message when the stylesheet does not
// parse or compile or the transformation fails.
std::string XsltTransform(const TXmlExportDocument& XmlDocument, const std::string& StylesheetText,
                          const std::string& BaseUrl);

// Whether the per-transformation re-ordering of the export is kept from
// running (the default). Tests switch it off to compare the output.
void SetXsltReorderEachTransformation(bool Value);

}  // namespace orl
