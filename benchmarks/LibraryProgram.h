#pragma once
// A library parsed as a whole: its units used from one generated program
// (written into a folder of its own), parsed with the options the
// benchmarks and the library checks share. Used by the listing benchmark
// and by the listing check over whole libraries.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "foundation/Exceptions.h"

namespace orl::library {

// Writes Folder/Name.dpr using Units, then has Handler parse it with
// SearchDirs (';'-separated). Returns the parse error's message, empty when
// the parse succeeded.
inline std::string ParseUnitsProgram(TCodeHandler& Handler, const std::filesystem::path& Folder,
                                     const std::string& Name, const std::vector<std::string>& Units,
                                     const std::string& SearchDirs) {
    std::filesystem::create_directories(Folder);
    const std::filesystem::path main = Folder / (Name + ".dpr");
    {
        std::ofstream out(main, std::ios::binary | std::ios::trunc);
        out << "program " << Name << ";\r\n\r\nuses\r\n";
        for (std::size_t i = 0; i < Units.size(); ++i)
            out << "  " << Units[i] << (i + 1 < Units.size() ? ",\r\n" : ";\r\n");
        out << "\r\nbegin\r\nend.\r\n";
    }
    TParserOptions options;
    options.SetDefaults(true);
    options.MainSourcePath = main.string();
    options.SearchDirs = SearchDirs;
    options.Compiler = TCompilerVersion::D13Win32;
    options.GlobDefines = "RELEASE";
    options.ExcludedReportDirs.clear();
    std::string config;
    Handler.BeforeWork(std::string(), config, options, true, false, std::string());
    try {
        Handler.Parse();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

}  // namespace orl::library
