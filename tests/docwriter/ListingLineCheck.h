#pragma once
// Checks a listing against the file it lists, line by line: each output line
// (a line span with its number) must carry the number of its place and, with
// its tags removed and its entities decoded, the text of the source line of
// that number. Used by the listing tests and by the check_listing_lines tool
// over whole libraries.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "docwriter/base/HtmlEscape.h"
#include "docwriter/listings/PAbstractCodeStream.h"
#include "foundation/TextEncoding.h"

namespace orl::testing_listing {

struct TListedLine {
    int Number = -1;  // from the line-number span, else from the line span's id; -1 none
    std::string Text;
};

// The output lines of a listing: a line begins with its line span, right at
// the start or after a CR LF; a CR LF that no line span follows is text of
// the line before (that is how a line that swallowed others shows).
inline std::vector<TListedLine> ListedLines(std::string_view Html) {
    std::vector<std::size_t> starts;
    auto isLineStart = [&](std::size_t At) {
        return Html.compare(At, 11, "<span id=\"L") == 0 || Html.compare(At, 6, "<span>") == 0;
    };
    if (isLineStart(0)) starts.push_back(0);
    for (std::size_t at = Html.find("\r\n"); at != std::string_view::npos; at = Html.find("\r\n", at + 2))
        if (isLineStart(at + 2)) starts.push_back(at + 2);
    std::vector<TListedLine> lines;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 2 : Html.size();
        std::string_view part = Html.substr(starts[i], end - starts[i]);
        TListedLine line;
        auto number = [](std::string_view S) {
            int n = 0;
            std::size_t k = 0;
            while (k < S.size() && S[k] >= '0' && S[k] <= '9') n = n * 10 + (S[k++] - '0');
            return k == 0 ? -1 : n;
        };
        if (part.starts_with("<span id=\"L")) line.Number = number(part.substr(11));
        if (const std::size_t ln = part.find("<span class=\"Ln\">"); ln != std::string_view::npos)
            line.Number = number(part.substr(ln + 17));
        // Tags out (the number span with its number and anchor whole),
        // entities decoded.
        std::string text;
        const std::size_t lnAt = part.find("<span class=\"Ln\">");
        std::size_t from = 0;
        if (lnAt != std::string_view::npos) {
            const std::size_t close = part.find("</span>", lnAt);
            text.append(part.substr(0, lnAt));
            from = close == std::string_view::npos ? part.size() : close + 7;
        }
        text.append(part.substr(from));
        std::string plain;
        for (std::size_t k = 0; k < text.size();) {
            if (text[k] == '<') {
                const std::size_t close = text.find('>', k);
                k = close == std::string::npos ? text.size() : close + 1;
                continue;
            }
            if (text[k] == '&') {
                bool decoded = false;
                for (auto [entity, ch] : {std::pair<std::string_view, char>{"&lt;", '<'}, {"&gt;", '>'},
                                          {"&amp;", '&'}, {"&quot;", '"'}})
                    if (std::string_view(text).substr(k).starts_with(entity)) {
                        plain.push_back(ch);
                        k += entity.size();
                        decoded = true;
                        break;
                    }
                if (decoded) continue;
            }
            plain.push_back(text[k++]);
        }
        line.Text = std::move(plain);
        lines.push_back(std::move(line));
    }
    return lines;
}

// The lines of a file's text as a listing shows them: broken at CR LF, CR or
// LF (none after a final break), in the characters the streams write.
inline std::vector<std::string> SourceLinesOf(std::string_view Bytes) {
    TTextEncoding encoding{};
    std::string text;
    try {
        text = DecodeText(Bytes, encoding);
    } catch (...) {
        text.assign(Bytes);
    }
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line;
        AppendSafeText(line, std::string_view(text).substr(at, end - at));
        lines.push_back(std::move(line));
        at = end;
        if (at < text.size() && text[at] == '\r') {
            ++at;
            if (at < text.size() && text[at] == '\n') ++at;
        } else if (at < text.size()) {
            ++at;
        }
    }
    return lines;
}

struct TLineCheck {
    std::size_t Listed = 0;     // output lines
    std::size_t Differing = 0;  // places whose number or text differs (or is missing on one side)
    std::vector<std::string> Samples;  // the first few, for the failure message
};

// Output line i must be numbered FirstNumber + i and hold Source[i].
inline TLineCheck CheckListing(std::string_view Html, const std::vector<std::string>& Source, int FirstNumber = 1,
                               std::size_t MaxSamples = 5) {
    const std::vector<TListedLine> listed = ListedLines(Html);
    TLineCheck check;
    check.Listed = listed.size();
    const std::size_t places = std::max(listed.size(), Source.size());
    for (std::size_t i = 0; i < places; ++i) {
        const int want = FirstNumber + static_cast<int>(i);
        std::string why;
        if (i >= listed.size())
            why = "missing";
        else if (i >= Source.size())
            why = "beyond the source, numbered " + std::to_string(listed[i].Number);
        else if (listed[i].Number != want)
            why = "numbered " + std::to_string(listed[i].Number);
        else if (listed[i].Text != Source[i])
            why = "text [" + listed[i].Text.substr(0, 120) + "] for [" + Source[i].substr(0, 120) + "]";
        if (why.empty()) continue;
        ++check.Differing;
        if (check.Samples.size() < MaxSamples) check.Samples.push_back("line " + std::to_string(want) + ": " + why);
    }
    return check;
}

}  // namespace orl::testing_listing
