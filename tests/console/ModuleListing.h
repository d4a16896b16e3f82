#pragma once
// A module's listing as its page shows it, and what each name on a line of
// it is bound to as a user follows it: the element's ID the page marks it
// with, or the title of the page it links to.

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"

namespace orl::test {

class TModuleListing {
public:
    // The listing of Module in the site folder Site: the page titled after
    // the module that lists its lines. Empty when there is none.
    TModuleListing(const std::string& Site, const std::string& Module) {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (fs::directory_iterator it(Site, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".htm") continue;
            const std::string page = ReadFileBytes(it->path().string());
            if (page.find("<title>" + Module + " - ") == std::string::npos ||
                page.find("<span id=\"L1\">") == std::string::npos)
                continue;
            static const std::regex line("<span id=\"L([0-9]+)\">(.*)");
            for (std::sregex_iterator m(page.begin(), page.end(), line), none; m != none; ++m) {
                std::string text = (*m)[2].str();
                if (!text.empty() && text.back() == '\r') text.pop_back();
                FLines[std::stoi((*m)[1].str())] = text;
            }
            return;
        }
    }

    bool Empty() const { return FLines.empty(); }
    // The listed line of that number (from 1), its markup included.
    std::string Line(int Number) const {
        const auto found = FLines.find(Number);
        return found == FLines.end() ? std::string() : found->second;
    }
    // What each occurrence of the name Shown (as the page writes it:
    // "&amp;Private" for &Private) on the line is bound to, in order: the
    // ID or the linked page's title; empty for an occurrence bound to
    // nothing.
    std::vector<std::string> Bindings(int Number, const std::string& Shown) const {
        std::vector<std::string> found;
        const std::string text = Line(Number);
        const std::regex name("<(span|a)( [^>]*)?>" + std::regex_replace(Shown, std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                                                        R"(\$&)") +
                              "</(span|a)>");
        static const std::regex id(" ID=\"([^\"]*)\"");
        static const std::regex title(" title=\"([^\"]*)\"");
        for (std::sregex_iterator m(text.begin(), text.end(), name), none; m != none; ++m) {
            const std::string attributes = (*m)[2].str();
            std::smatch a;
            if (std::regex_search(attributes, a, id))
                found.push_back(a[1].str());
            else if ((*m)[1].str() == "a" && std::regex_search(attributes, a, title))
                found.push_back(a[1].str());
            else
                found.push_back({});
        }
        return found;
    }

private:
    std::map<int, std::string> FLines;
};

// The number (from 1) of the Nth line of Text that holds Part; -1 when
// there is none.
inline int LineHolding(const std::string& Text, const std::string& Part, int Nth = 1) {
    int number = 1;
    for (std::size_t start = 0; start < Text.size(); ++number) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string::npos) end = Text.size();
        if (Text.substr(start, end - start).find(Part) != std::string::npos && --Nth == 0) return number;
        start = end + 1;
    }
    return -1;
}

}  // namespace orl::test
