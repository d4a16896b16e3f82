#pragma once
// The XSLT side of the documents: the XML export loaded once per run with its
// ids registered and its nodes ordered, shared read-only by every
// transformation, and the transformation of that document with a stylesheet
// held in memory.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Exceptions.h"

struct _xmlXPathParserContext;

namespace orl {

class TExportIdTable;
class TKeptReferences;
class TRecordsApart;
namespace export_tree {
class TAttrBlocks;
}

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
    // This export's own number among the process's stylesheets and exports.
    std::uint64_t Serial() const { return FSerial; }
    const std::string& Name() const { return FName; }
    std::size_t NumIds() const { return FNumIds; }
    // Whether references after the first of their lists are kept apart from
    // the tree (TXmlExportLoader::KeepReferencesApart), and how many.
    bool KeepsReferencesApart() const { return FKept != nullptr; }
    std::size_t NumKeptReferences() const;

private:
    friend class TXmlExportLoader;
    // What a loader gathered while parsing; without it the constructor
    // gathers it from the tree.
    struct TParsedFacts;
    TXmlExportDocument(void* Doc, std::string Name, TParsedFacts* Facts = nullptr);
    void* FDoc;
    std::uint64_t FSerial;
    std::string FName;
    std::unique_ptr<TExportIdTable> FIds;  // the document's ids
    std::size_t FNumIds = 0;
    // The loader's attributes, freed after the document.
    std::shared_ptr<export_tree::TAttrBlocks> FAttrs;
    std::shared_ptr<TKeptReferences> FKept;
    std::shared_ptr<TRecordsApart> FApart;  // what left the records, freed after the document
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

    // Before the first Feed: the document keeps each RefBy list's references
    // apart from the tree, before those it still holds, and of each
    // Calls and CalledBy list none of its Items (GTagDoc_Kept.h). For the built-in templates
    // alone, which read no more of them; a user's templates read the tree
    // the file holds.
    void KeepReferencesApart() { FKeepApart = true; }
    bool KeepsReferencesApart() const { return FKeepApart; }
    // Before Finish: the document's ids are held apart from the engine's
    // table (GTagDoc_Ids.h), which only an id in a pattern reads. For
    // stylesheets that name none in a pattern, as the built-in templates.
    void KeepIdsApart() { FIdsApart = true; }
    // Before the first Feed, with the references kept apart: each
    // top-level record's id and first Name leave the tree too
    // (GTagDoc_Apart.h), and the ids are held apart. For stylesheets that
    // read them through site:name() and site:id() alone, as the built-in
    // templates.
    void KeepNamesApart() { FNamesApart = FIdsApart = true; }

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
    // A record (or an element inside one) is held whole until it is
    // complete only while it is no longer than this: a longer one is read
    // as it arrives (see ReadRecords). Twice the writer's pieces, ten times
    // the longest record of the largest libraries: only an element
    // referenced some 25,000 times or more goes beyond it.
    static constexpr std::size_t MaxHeldRecord = std::size_t{2} << 20;
    // Another bound than MaxHeldRecord, before the first piece (tests read
    // every element beyond a few bytes so).
    void HoldAtMost(std::size_t Bytes) { FMaxHeld = Bytes; }
    // The most text held at once while reading the records.
    std::size_t MostHeld() const { return FMostHeld; }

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
    bool FKeepApart = false;
    bool FIdsApart = false;
    bool FNamesApart = false;
    bool FReading = false;  // the records are read here, not by the parser
    std::string FPending;   // the start of a record not yet complete
    std::size_t FScanAgainAt = 0;  // FPending's length at which that record is scanned again
    bool FStepping = false;  // the parser reads on, up to a point where the reading here can go on
    std::size_t FMaxHeld = MaxHeldRecord;
    std::size_t FMostHeld = 0;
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
    // Included, when given (see CompileIncluded), stands for the file it was
    // compiled from wherever the stylesheet includes that file.
    static std::shared_ptr<const TXslStylesheet> Compile(const std::string& StylesheetText, const std::string& BaseUrl,
                                                         const TIncludeFilter* IncludeFilter = nullptr,
                                                         std::shared_ptr<const TXslStylesheet> Included = nullptr);
    // A stylesheet that others include, compiled once for all of them: a
    // compile given it reads that file no more, and its stylesheet rather
    // imports this one, whose templates, variables and output it shares,
    // and their names come into this one's dictionary. Import and include
    // choose the same templates as long as the including stylesheets' own
    // templates never compete with the included ones' (none in the same
    // mode) and define none of the names it defines: for stylesheets written
    // so (the built-in templates). A compile with it, which adds to its
    // dictionary, runs while no other thread uses it or a stylesheet made
    // with it. nullptr when its patterns keep state in a transformation
    // (positions, keys, numbers), which the stylesheets' own would share.
    static std::shared_ptr<const TXslStylesheet> CompileIncluded(const std::string& StylesheetText,
                                                                 const std::string& BaseUrl,
                                                                 const TIncludeFilter* IncludeFilter = nullptr);
    ~TXslStylesheet();
    TXslStylesheet(const TXslStylesheet&) = delete;
    TXslStylesheet& operator=(const TXslStylesheet&) = delete;
    // With Stop: ends early, raising ECancelled, once Stop->Stop() is called.
    std::string Transform(const TXmlExportDocument& XmlDocument, const TParams& Params = {},
                          TTransformStop* Stop = nullptr) const;
    // The same, the output written over Output: a caller that keeps the
    // string from one document to the next keeps its memory too, rather than
    // taking fresh pages from the system for every page it makes.
    void TransformInto(std::string& Output, const TXmlExportDocument& XmlDocument, const TParams& Params = {},
                       TTransformStop* Stop = nullptr) const;

private:
    TXslStylesheet(void* Style, std::string Name, std::shared_ptr<const TXslStylesheet> Included = nullptr);
    void* FStyle;
    std::string FName;
    std::uint64_t FSerial;  // see TXmlExportDocument::Serial
    // The stylesheet this one imports in place of an included file, not its own to free.
    std::shared_ptr<const TXslStylesheet> FIncluded;
    // Of a stylesheet made by CompileIncluded: the address an include of its
    // file resolves to.
    std::string FIncludedUrl;
};

// Transforms the export with a stylesheet given as text. BaseUrl is the
// stylesheet's location (the templates folder plus a file name), against
// which xsl:include and xsl:import resolve. The result is the serialised
// output as the stylesheet's xsl:output asks for it. Raises EXsltError with
// the stylesheet's name and the engine's message when the stylesheet does not
// parse or compile or the transformation fails.
std::string XsltTransform(const TXmlExportDocument& XmlDocument, const std::string& StylesheetText,
                          const std::string& BaseUrl);

// Functions that a layer above the engine adds to the site functions'
// namespace ("urn:ortolane:site"): the page parts and rows the default
// templates call, which know what a page of the site holds where the engine
// knows only the export. Scope, when given, is made at the start of each
// transformation and destroyed at its end on every way out (errors and stops
// too): the state those functions keep for one transformation. Added once per
// process, before a stylesheet calling them is compiled; every later
// transformation on every thread sees them.
struct TXsltExtensions {
    struct TFunction {
        const char* Name;
        void (*Function)(_xmlXPathParserContext* Ctxt, int NArgs);
    };
    class TScope {
    public:
        virtual ~TScope() = default;
    };
    std::vector<TFunction> Functions;
    std::unique_ptr<TScope> (*Scope)() = nullptr;
};
void AddXsltExtensions(const TXsltExtensions& Extensions);

// Whether the per-transformation re-ordering of the export is kept from
// running (the default). Tests switch it off to compare the output.
void SetXsltReorderEachTransformation(bool Value);

// Whether HTML results are written by this program's writer (the default) or
// by the engine's. Tests switch it off to compare the two.
void SetXsltOwnHtmlWriter(bool Value);

}  // namespace orl
