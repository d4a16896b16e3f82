#pragma once
// What the files of the XSLT side share and nothing else includes: the
// engine's one-time set-up, its messages, the record indexes of the loaded
// exports that the extension functions read, and the parse options.

#include <libxml/parser.h>

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <vector>
#include <unordered_map>

#include "docwriter/xml/GTagDoc_Index.h"
#include "docwriter/xml/GTagDoc_Xslt.h"

namespace orl::tagdoc_engine {

// Sets up libxml2 and libxslt once (security, the loader without network,
// the site's extension functions) and this thread's error handler.
void InitEngine();

// Makes this thread's globals of libxml2, or throws std::bad_alloc when
// there is no memory for them. libxml2 allocates them at a thread's first use
// and, when it cannot, reports that through them and so recurses until the
// stack runs out: every thread of the run calls this before it calls libxml2.
void PrepareXmlThread();

// A number no stylesheet or export of this process had before: what a
// thread keeps for one of them is not taken for another made later at the
// same address.
std::uint64_t NewEngineSerial();

// Messages of libxml2 and libxslt, collected for the thread that caused them.
extern thread_local std::string EngineMessages;
void CollectMessage(void*, const char* Format, ...);
// The parser's last error with its line, else the collected messages.
std::string ParserMessage(xmlParserCtxtPtr Ctxt);
std::string FileNameOf(const std::string& Url);

// The result of an HTML transformation without indenting, its meta tag in
// place, written over Output as the engine's HTML writer writes it; false,
// with Output left as it was, for a tree left to that writer. ReleaseTexts:
// the tree is only freed after, and its large texts are freed as they are
// written.
// Stream: what of the tree FlushHtmlResult wrote already, the rest then
// appended to it (or nullptr).
struct THtmlStream;
bool WriteHtmlResult(std::string& Output, xmlDocPtr Result, bool ReleaseTexts = false, THtmlStream* Stream = nullptr);

// An HTML page written as it is made: a large index's result tree, held
// whole until the transformation ends, was some twenty times its page.
struct THtmlStream {
    // The elements whose start tags are written and whose ends are not.
    std::vector<xmlNodePtr> Opened;
    // Whether anything was written.
    bool Flushed = false;
};
// Appends to Output the part of the result Result that is done while the
// transformation goes on adding to Insert: the nodes before Insert and its
// ancestors written whole and freed, the start tags of those ancestors not
// yet written, and Insert's children written and freed. WriteHtmlResult
// with Stream then writes the rest, and the page is the bytes it would have
// written of the whole tree. False, nothing written, for a tree or an
// insertion point this writer does not write so (see the definition).
bool FlushHtmlResult(std::string& Output, xmlDocPtr Result, xmlNodePtr Insert, THtmlStream& Stream);

// The record index of each loaded export, by its document.
extern std::shared_mutex IndexLock;
extern std::unordered_map<const void*, const TRecordIndex*> Indexes;

// The local file a URI names; empty for any other URI.
std::string LocalPath(const xmlChar* URI);
// Raises the EFOpenError a read of Path would when it names a folder, a
// device, a pipe or a socket (links followed): the engine would read
// nothing of a folder, and say nothing of it. Nothing for any other path.
void CheckReadableAsFile(const std::string& Path);
// Makes the XML reader open external DTDs and entities only from regular
// files (once, at the engine's set-up); the message of the first file it
// refused on this thread since the last call, or empty.
void ReadEntitiesOnlyFromRegularFiles();
std::string TakeRefusedFile();

// The include filter of the stylesheet being compiled on this thread.
extern thread_local const TXslStylesheet::TIncludeFilter* IncludeFilter;

constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
// The export is never changed after loading: short texts are kept inside
// their nodes, which saves an allocation each when loading and freeing it.
// (Stylesheets are changed by their compilation and are read without.) The
// blanks that indent its elements are no text of the model and are not
// kept: a node each, a quarter of the loaded export.
constexpr int ExportParseOptions = ParseOptions | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

}  // namespace orl::tagdoc_engine
