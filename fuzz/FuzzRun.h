#pragma once
// One fuzz input through the analysis driver's whole run, as a user's
// project is run: complete parsing, every folder reported. A syntax error or
// an unreadable file is a message for the user, not a finding. AfterParse,
// when given, runs on the parsed project (the writer's steps of a run).

#include <functional>
#include <string>

#include "analysis/PManager.h"
#include "foundation/Exceptions.h"

namespace orl::fuzz {

inline void RunDriver(const std::string& mainFile, const std::string& searchDirs, TCompilerVersion target,
                      const std::function<void(TCodeHandler&)>& AfterParse = {}) {
    TParserOptions options;
    options.SetDefaults(true);
    options.MainSourcePath = mainFile;
    options.SearchDirs = searchDirs;
    options.Compiler = target;
    options.GlobDefines = "DEBUG;FUZZ";
    options.ExcludedReportDirs.clear();
    options.CompleteParsing = true;

    TCodeHandler handler(nullptr, false, nullptr, nullptr, nullptr, false);
    std::string config;
    handler.BeforeWork(std::string(), config, options, true, false, std::string());
    try {
        handler.Parse();
    } catch (const Exception&) {
        return;
    }
    if (AfterParse) AfterParse(handler);
}

}  // namespace orl::fuzz
