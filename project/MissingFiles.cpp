#include "project/MissingFiles.h"

#include <algorithm>
#include <array>
#include <optional>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "project/NavHand.h"

namespace orl {

namespace {

using TMissingFile = TCodeHandler::TMissingFile;

std::string Counted(std::size_t N, const char* One, const char* Many) {
    return std::to_string(N) + " " + (N == 1 ? One : Many);
}

constexpr std::size_t kKinds = 6;
using TPerKind = std::array<std::size_t, kKinds>;

struct TKindWords {
    const char* One;
    const char* Many;
    const char* Item;    // before the file's name on its own line
    const char* Wanted;  // before the modules that wanted the file
    bool NotFound;       // counted as not found (a folder named as a file was found)
};

const TKindWords& Words(TMissingKind Kind) {
    static const std::array<TKindWords, kKinds> words{{
        {"unit", "units", "unit", "used by", true},
        {"include file", "include files", "include file", "included by", true},
        {"folder named as an include file", "folders named as include files", "folder", "included by", false},
        {"form file", "form files", "form file", "for", true},
        {"folder named as a unit", "folders named as units", "folder", "used by", false},
        {"folder named as a form file", "folders named as form files", "folder", "for", false},
    }};
    return words[static_cast<std::size_t>(Kind)];
}

std::string FileLine(const TMissingFile& File) {
    const TKindWords& w = Words(File.Kind);
    // A name with a control character is shown escaped, as every message
    // shows names: the line stays one line.
    std::string line = std::string(w.Item) + " " + ControlCharsAsHex(File.Name);
    if (File.WantedBy.empty()) return line;
    line += std::string(", ") + w.Wanted + " ";
    const std::size_t named = std::min(File.WantedBy.size(), kMissingWantersNamed);
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) line += i + 1 == named && named == File.WantedBy.size() ? " and " : ", ";
        line += ControlCharsAsHex(File.WantedBy[i]);
    }
    if (named < File.WantedBy.size()) line += " and " + std::to_string(File.WantedBy.size() - named) + " more";
    return line;
}

// "2 units, 1 include file": the files of each kind, kinds without any left
// out; only those not found, or only the others, when OnlyNotFound is given.
std::string CountsText(const TPerKind& PerKind, const std::optional<bool>& OnlyNotFound = std::nullopt) {
    std::string text;
    for (std::size_t k = 0; k < PerKind.size(); ++k) {
        if (PerKind[k] == 0) continue;
        if (OnlyNotFound && Words(static_cast<TMissingKind>(k)).NotFound != *OnlyNotFound) continue;
        if (!text.empty()) text += ", ";
        const TKindWords& w = Words(static_cast<TMissingKind>(k));
        text += Counted(PerKind[k], w.One, w.Many);
    }
    return text;
}

}  // namespace

std::vector<std::string> MissingFilesLines(const std::vector<TMissingFile>& Files, bool RunFailed) {
    if (Files.empty()) return {};
    std::vector<const TMissingFile*> sorted;
    for (const TMissingFile& f : Files) sorted.push_back(&f);
    std::stable_sort(sorted.begin(), sorted.end(), [](const TMissingFile* a, const TMissingFile* b) {
        if (a->Kind != b->Kind) return a->Kind < b->Kind;
        return AsciiLowerCase(a->Name) < AsciiLowerCase(b->Name);
    });
    TPerKind perKind{};
    for (const TMissingFile* f : sorted) ++perKind[static_cast<std::size_t>(f->Kind)];
    // "1 include file not found, 1 folder named as an include file": a
    // folder was found, and is not counted as a file that was not.
    std::string counts = CountsText(perKind, true);
    if (!counts.empty()) counts += " not found";
    if (const std::string found = CountsText(perKind, false); !found.empty())
        counts += (counts.empty() ? "" : ", ") + found;
    std::vector<std::string> lines{counts +
                                   (RunFailed ? " before the run failed" : "; the run went on without them")};
    const std::size_t named = std::min(sorted.size(), kMissingFilesNamed);
    for (std::size_t i = 0; i < named; ++i) lines.push_back(FileLine(*sorted[i]));
    if (named < sorted.size()) {
        // What is left unnamed, counted by kind.
        TPerKind left{};
        for (std::size_t i = named; i < sorted.size(); ++i) ++left[static_cast<std::size_t>(sorted[i]->Kind)];
        lines.push_back("and " + std::to_string(sorted.size() - named) + " more (" + CountsText(left) + ")");
    }
    return lines;
}

std::vector<std::string> TQsProjectHandler::MissingFilesLines(bool RunFailed) const {
    if (!FCodeHandler) return {};
    return orl::MissingFilesLines(FCodeHandler->MissingFiles(), RunFailed);
}

}  // namespace orl
