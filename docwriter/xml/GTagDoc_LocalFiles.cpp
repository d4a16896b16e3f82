// Which local file an address of the engine names, and the loader through
// which the XML reader opens every external DTD and entity.

#include <sys/stat.h>

#include <cerrno>

#include <libxml/parserInternals.h>
#include <libxml/uri.h>

#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "docwriter/xml/GTagDoc_Engine.h"
#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/ThreadObject.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl::tagdoc_engine {

// The local file a URI names; empty for any other URI.
std::string LocalPath(const xmlChar* URI) {
    std::string Text = reinterpret_cast<const char*>(URI);
    if (Text.rfind("file://", 0) == 0) {
        Text.erase(0, 7);
        if (char* Unescaped = xmlURIUnescapeString(Text.c_str(), 0, nullptr)) {
            Text = Unescaped;
            xmlFree(Unescaped);
        }
        return Text;
    }
    xmlURIPtr Parsed = xmlParseURI(Text.c_str());
    const bool Plain = Parsed == nullptr || Parsed->scheme == nullptr;
    if (Parsed) xmlFreeURI(Parsed);
    if (!Plain) return std::string();
    // The engine makes a stylesheet's address from its path with some
    // characters escaped (a space as %20), and an include's from that: the
    // file is the unescaped path's, unless the path names a file as it is
    // (as the engine's own loader tries both).
    std::error_code Ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(Text, Ec)))
        if (char* Unescaped = xmlURIUnescapeString(Text.c_str(), 0, nullptr)) {
            Text = Unescaped;
            xmlFree(Unescaped);
        }
    return Text;
}

void CheckReadableAsFile(const std::string& Path) {
    CheckNotASpecialFile(Path);
    std::error_code Ec;
    if (std::filesystem::is_directory(Path, Ec)) throw EFOpenError(Path, EISDIR);
}

namespace {

// The reader's own loader of external entities and DTDs, and the first
// file since TakeRefusedFile that the one below refused on this thread.
xmlExternalEntityLoader ReaderEntityLoader = nullptr;
TThreadObject<std::string> RefusedFile;

// An external DTD or entity that a stylesheet or a document() names is read
// only from a regular file, as document() itself is: a named pipe would hold
// the run until someone writes to it, a device never ends, a folder gives
// nothing without a word. A relative name
// is the file the reader would open: from the current folder, else from the
// folder of the text that names it.
xmlParserInputPtr RegularFileEntityLoader(const char* URL, const char* ID, xmlParserCtxtPtr Ctxt) {
    if (URL != nullptr) {
        std::string Path = LocalPath(BAD_CAST URL);
        struct stat St {};
        if (!Path.empty() && Path[0] != '/' && ::lstat(Path.c_str(), &St) != 0 && Ctxt != nullptr &&
            Ctxt->directory != nullptr)
            Path = std::string(Ctxt->directory) + "/" + Path;
        if (!Path.empty()) {
            try {
                CheckReadableAsFile(Path);
            } catch (const Exception& E) {
                // With no memory for its name the file is still refused,
                // and the engine's own message names it.
                if (std::string* Refused = RefusedFile.Get(); Refused != nullptr && Refused->empty()) {
                    try {
                        *Refused = E.what();
                    } catch (const std::bad_alloc&) {
                    }
                }
                return nullptr;
            }
        }
    }
    return ReaderEntityLoader(URL, ID, Ctxt);
}


}  // namespace

void ReadEntitiesOnlyFromRegularFiles() {
    ReaderEntityLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(RegularFileEntityLoader);
}

std::string TakeRefusedFile() {
    std::string* Refused = RefusedFile.Find();
    return Refused != nullptr ? std::exchange(*Refused, std::string()) : std::string();
}

}  // namespace orl::tagdoc_engine
