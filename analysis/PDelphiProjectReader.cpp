/*
 * Loads an MSBuild project file with libxml2 and gathers list options and compiler switches from
 * the property groups that apply to one build configuration. ParseFile replaces the held document
 * and hands over to ReadDocument, which settles the configuration and then reads either one group
 * of the old format or a chain of keys from the most specific down to Base. That order carries the
 * precedence: each group adds to the shared fields, and stop flags and switch markers keep later
 * groups from overriding earlier ones. Presets and the caller's switch list therefore have to be
 * set before ParseFile. GetDprojMainSource stands apart and scans plain text lines without the XML
 * reader.
 */
#include "analysis/PDelphiProjectReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <limits>
#include <mutex>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {

namespace {

// Marks a switch entry as taken from the project file. The pointer is only compared with null here
// and never followed.
void* const kSetByProject = reinterpret_cast<void*>(1);

xmlNode* AsXml(void* node) { return static_cast<xmlNode*>(node); }

// Letter case counts here, unlike in the comparisons of element names.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Initializes libxml2 once per process, even when several threads construct readers at the same
// time.
void InitXmlLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Switch elements of a configuration and the switch each one sets.
struct TSwitchElement {
    const char* Element;
    const char* Switch;
};
// The second text starts the entry in the switch list, so DCC_RangeChecking with the value true
// becomes "R+" and DCC_Hints with false becomes "HINTS-".
constexpr TSwitchElement kSwitchElements[] = {
    {"DCC_AssertionsAtRuntime", "C"},   {"DCC_DebugInformation", "D"},   {"DCC_ExtendedSyntax", "X"},
    {"DCC_FullBooleanEvaluations", "B"}, {"DCC_GenerateStackFrames", "W"}, {"DCC_Hints", "HINTS"},
    {"DCC_IntegerOverflowCheck", "Q"},  {"DCC_IOChecking", "I"},         {"DCC_LocalDebugSymbols", "L"},
    {"DCC_LongStrings", "H"},           {"DCC_OpenStringParams", "P"},   {"DCC_Optimize", "O"},
    {"DCC_PentiumSafeDivide", "U"},     {"DCC_RangeChecking", "R"},      {"DCC_StrictVarStrings", "V"},
    {"DCC_SymbolReferenceInfo", "Y"},   {"DCC_TypedAtParameter", "T"},   {"DCC_Warnings", "WARNINGS"},
    {"DCC_WriteableConstants", "J"},
};

}  // namespace

// Owns the libxml2 tree. The node pointers in FAllNodes point into it and are valid only as long
// as it lives.
struct TDelphiProjectReader::TDocument {
    xmlDoc* Doc = nullptr;
    ~TDocument() {
        if (Doc) xmlFreeDoc(Doc);
    }
};

TDelphiProjectReader::TDelphiProjectReader(TCompilerVersion compiler)
    : FPlatform(PlatformNamesOf(compiler).ProjectFile), FXmlDoc(std::make_unique<TDocument>()) {
    InitXmlLibrary();
}

// Defaulted here and not in the header because unique_ptr needs the complete TDocument to delete
// it.
TDelphiProjectReader::~TDelphiProjectReader() = default;

void TDelphiProjectReader::ParseFile(const std::string& path) {
    FPath = path;
    // A file larger than the XML reader's int length is refused by the read.
    static_assert(kLargestReadFile <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()));
    const std::string bytes = ReadFileBytes(path);
    // No network access, no entity substitution: a project file is data, and
    // nothing in it may make the reader fetch or expand anything.
    constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // Clears an error left by earlier libxml2 use, so that the reason reported below belongs to
    // this parse.
    xmlResetLastError();
    xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kOptions);
    if (doc == nullptr) {
        std::string reason = "not well-formed XML";
        if (const xmlError* error = xmlGetLastError(); error && error->message) {
            // libxml2 ends its messages with a line break, which would split the exception text.
            reason = Trim(error->message);
            if (error->line > 0) reason += " (line " + std::to_string(error->line) + ")";
        }
        throw EProjectFileError("Cannot read project file \"" + path + "\": " + reason);
    }
    // The former tree is freed only after the new one has parsed, so a failed read leaves it in
    // place. ReadDocument then refills FAllNodes before any old node pointer is used.
    if (FXmlDoc->Doc) xmlFreeDoc(FXmlDoc->Doc);
    FXmlDoc->Doc = doc;
    ReadDocument();
}

// --- node access ---

TDelphiProjectReader::TNodes TDelphiProjectReader::ChildElements(TNode node) {
    // Direct children only, in document order; text, comments and other node types are left out.
    TNodes children;
    for (xmlNode* child = AsXml(node)->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) children.push_back(child);
    return children;
}

std::string TDelphiProjectReader::NodeName(TNode node) {
    const xmlNode* n = AsXml(node);
    std::string name = reinterpret_cast<const char*>(n->name);
    // A prefixed element yields "prefix:name" and so does not match a plain name. A default
    // namespace has no prefix, so the usual project elements keep their bare names.
    if (n->ns && n->ns->prefix) name = reinterpret_cast<const char*>(n->ns->prefix) + (":" + name);
    return name;
}

// The text of an element that holds only text; an element with child
// elements has no single text value.
std::string TDelphiProjectReader::NodeText(TNode node) const {
    // Text and CDATA pieces are joined in order, comments add nothing, and an empty element gives
    // an empty string.
    std::string text;
    for (const xmlNode* child = AsXml(node)->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            throw EProjectFileError("Cannot read project file \"" + FPath + "\": element <" + NodeName(node) +
                                    "> at line " + std::to_string(AsXml(node)->line) +
                                    " holds elements where a text value is expected");
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text += reinterpret_cast<const char*>(child->content);
    }
    return text;
}

std::string TDelphiProjectReader::Attribute(TNode node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(AsXml(node), reinterpret_cast<const xmlChar*>(name));
    // A missing attribute and an empty one give the same result.
    if (!value) return {};
    std::string text = reinterpret_cast<const char*>(value);
    // xmlGetNoNsProp returns an allocated copy that the caller has to release.
    xmlFree(value);
    return text;
}

// Ignores ASCII letter case. The first of several equal names wins, and null means there is none.
TDelphiProjectReader::TNode TDelphiProjectReader::FirstChildNamed(const std::string& name, const TNodes& children) {
    for (TNode child : children)
        if (SameTextAscii(NodeName(child), name)) return child;
    return nullptr;
}

bool TDelphiProjectReader::IsPropertyGroup(TNode node) { return SameTextAscii(NodeName(node), "PropertyGroup"); }

bool TDelphiProjectReader::HasChildNamed(const std::string& name, const TNodes& children) {
    return FirstChildNamed(name, children) != nullptr;
}

// Tells groups that hold options from those that select a configuration. Both kinds can mention
// the same key in their conditions, so the readers need this test to skip the selecting ones.
bool TDelphiProjectReader::IsOptionGroup(const TNodes& children) {
    for (TNode child : children) {
        const std::string name = NodeName(child);
        if (SameTextAscii(name, "Config") || SameTextAscii(name, "Configuration") || SameTextAscii(name, "Base") ||
            SameTextAscii(name, "CfgParent"))
            return false;
    }
    return true;
}

// --- reading ---

void TDelphiProjectReader::ReadDocument() {
    FAllNodes = ChildElements(xmlDocGetRootElement(FXmlDoc->Doc));
    // Without a configuration nothing is gathered, and this is no error.
    if (!FindConfigType()) return;

    // Matches a condition such as '$(Config)'=='Debug' literally, without blanks around the
    // operator. The closing quote keeps Debug from matching Debug2.
    const std::string test = "$(Config)'=='" + FConfigNewType + "'";
    for (TNode node : FAllNodes) {
        if (!IsPropertyGroup(node)) continue;
        const TNodes children = ChildElements(node);
        if (HasCfgParent(children) && Contains(Attribute(node, "Condition"), test)) AddCfgConfigurations(children);
    }

    if (!FConfigOldType.empty()) {
        ReadOldFormatConfiguration();
        return;
    }
    // The base keys come last so that they only fill in what the more specific configurations left
    // open.
    FConfigurations.push_back("Base_" + FPlatform);
    FConfigurations.push_back("Base");
    for (const std::string& key : FConfigurations) ReadConfiguration(key);
}

bool TDelphiProjectReader::FindConfigType() {
    // A preset build configuration always selects the current format.
    if (!FConfigOldType.empty() || !FConfigNewType.empty()) return true;
    for (TNode node : FAllNodes) {
        if (!IsPropertyGroup(node)) continue;
        const TNodes children = ChildElements(node);
        // The first group with either element decides. Within one group Config is tried before
        // Configuration, and which field gets filled tells ReadDocument the format.
        if (TNode config = FirstChildNamed("Config", children)) {
            FConfigNewType = NodeText(config);
            return true;
        }
        if (TNode configuration = FirstChildNamed("Configuration", children)) {
            FConfigOldType = NodeText(configuration);
            return true;
        }
    }
    return false;
}

// A configuration group names itself and its ancestors (Cfg_3, CfgParent,
// Cfg_2, Base): the chain from the most specific key down, each preceded by
// its platform key.
void TDelphiProjectReader::AddCfgConfigurations(const TNodes& children) {
    for (TNode child : children) {
        const std::string name = NodeName(child);
        // CfgParent has no underscore and is skipped here. With platform Win32, the children Cfg_3
        // and Cfg_2 give Cfg_3_Win32, Cfg_3, Cfg_2_Win32, Cfg_2.
        if (!Contains(name, "Cfg_")) continue;
        FConfigurations.push_back(name + "_" + FPlatform);
        FConfigurations.push_back(name);
    }
}

void TDelphiProjectReader::ReadConfiguration(const std::string& key) {
    // The closing parenthesis keeps Cfg_1 from matching Cfg_10 or Cfg_1_Win32.
    const std::string reference = "$(" + key + ")";
    for (TNode node : FAllNodes) {
        if (!IsPropertyGroup(node)) continue;
        const TNodes children = ChildElements(node);
        if (IsOptionGroup(children) && Contains(Attribute(node, "Condition"), reference)) {
            // Only the first matching group is read for a key; a key without a group is passed
            // over silently.
            ReadGroupOptions(children);
            return;
        }
    }
}

void TDelphiProjectReader::ReadOldFormatConfiguration() {
    for (TNode node : FAllNodes) {
        if (!IsPropertyGroup(node)) continue;
        const TNodes children = ChildElements(node);
        const std::string condition = Attribute(node, "Condition");
        // The old format has no parent chain: one group whose condition names both the variable
        // and the chosen configuration supplies everything.
        if (IsOptionGroup(children) && Contains(condition, "$(Configuration)") && Contains(condition, FConfigOldType)) {
            ReadGroupOptions(children);
            return;
        }
    }
}

void TDelphiProjectReader::ReadGroupOptions(const TNodes& children) {
    struct TListOption {
        const char* Key;
        std::string& Field;
        bool& Stop;
    };
    TListOption lists[] = {
        {"DCC_DefaultNamespace", FDefaultNamespace, FStop_DefaultNamespace},
        {"DCC_Define", FDefines, FStop_Defines},
        {"DCC_Namespace", FNamespaces, FStop_Namespaces},
        {"DCC_UnitSearchPath", FSearchPath, FStop_SearchPath},
        {"DCC_UnitAlias", FUnitAliases, FStop_UnitAliases},
    };
    for (TListOption& option : lists) {
        // A more specific group already gave a complete value, so inherited ones must not be
        // appended.
        if (option.Stop) continue;
        bool final = false;
        ReadListValue(option.Key, children, option.Field, final);
        if (final) option.Stop = true;
    }
    for (const TSwitchElement& element : kSwitchElements) ReadSwitch(element.Element, element.Switch, children);
}

// A value that refers to the inherited one (";$(Key)") contributes its own
// part and lets the parents add theirs; any other value is complete.
void TDelphiProjectReader::ReadListValue(const std::string& key, const TNodes& children, std::string& field,
                                         bool& final) {
    final = false;
    TNode node = FirstChildNamed(key, children);
    // A missing element leaves final false, so the parent groups are still asked.
    if (!node) return;
    const std::string value = NodeText(node);
    // For DCC_Define, "DEBUG;$(DCC_Define)" adds "DEBUG" and stays open. A parent value "TRACE"
    // then makes the field "DEBUG;TRACE" and closes it.
    const std::size_t reference = value.find(";$(" + key + ")");
    if (reference == std::string::npos) {
        field += ";" + value;
        final = true;
    } else {
        field += ";" + value.substr(0, reference);
    }
    // The first part added to an empty field leaves a leading separator, which goes here.
    if (!field.empty() && field[0] == ';') field.erase(0, 1);
}

void TDelphiProjectReader::ReadSwitch(const std::string& key, const std::string& name, const TNodes& children) {
    // Without a caller's list, switches are not gathered.
    if (!FSwitches) return;
    std::string value;
    for (TNode child : children) {
        if (!SameTextAscii(NodeName(child), key)) continue;
        value = NodeText(child);
        // An empty element does not count; a later one of the same name may still supply the
        // value.
        if (!value.empty()) break;
    }
    if (value.empty()) return;
    if (value == "0" || SameTextAscii(value, "False"))
        value = "-";
    else if (value == "1" || SameTextAscii(value, "True"))
        value = "+";

    for (int i = 0; i < FSwitches->Count(); ++i) {
        const std::string& entry = FSwitches->Get(i);
        // The last character of an entry is its state, so "R+" is compared as "R" and "HINTS-" as
        // "HINTS".
        if (entry.empty() || !SameTextAscii(std::string_view(entry).substr(0, entry.size() - 1), name)) continue;
        // Set by a more specific configuration (or this one): it stays.
        if (FSwitches->GetObject(i) != nullptr) return;
        // Replaces a default in place: "R+" becomes "R-" for the value false. The marker set next
        // makes a parent's true for the same switch return early.
        FSwitches->Put(i, name + value);
        FSwitches->PutObject(i, kSetByProject);
        return;
    }
    // The list had no entry for this switch, so one is added, already marked against parent
    // configurations.
    FSwitches->AddObject(name + value, kSetByProject);
}

std::string GetDprojMainSource(const std::string& path) {
    static const std::string kOpen = "<MainSource>";
    static const std::string kClose = "</MainSource>";
    for (const std::string& line : LoadStringsFromFile(path)) {
        const std::string trimmed = Trim(line);
        // The tag has to open the line, blanks aside, and the first such line decides the result
        // even if its value is empty.
        if (trimmed.rfind(kOpen, 0) != 0) continue;
        std::string value = AfterTextNoCase(kOpen, line);
        // If the closing tag is not on this line, the rest of the line is the value.
        if (PosText(kClose, value) > 0) value = BeforeTextNoCase(kClose, value);
        if (value.empty()) return {};
        // Relative values count from the project file's folder.
        if (IsRelativePath(UnifyPathDelimiters(value))) return CombinePath(ExtractFilePath(path), value);
        return value;
    }
    return {};
}

}  // namespace orl
