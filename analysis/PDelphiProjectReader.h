#pragma once
// Reader of the IDE's MSBuild project file (".dproj"): finds the build
// configuration that applies, follows its chain of parent configurations to
// the base configuration, and gathers conditional defines, unit search path,
// unit aliases, unit scope names, default namespace and compiler switches.
// Values of the configuration itself win over inherited ones.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/StringList.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

// A project file that is not well-formed XML, or holds elements where a text
// value is expected. The message names the file.
class EProjectFileError : public Exception {
public:
    using Exception::Exception;
};

class TDelphiProjectReader {
public:
    explicit TDelphiProjectReader(TCompilerVersion compiler);
    ~TDelphiProjectReader();
    TDelphiProjectReader(const TDelphiProjectReader&) = delete;
    TDelphiProjectReader& operator=(const TDelphiProjectReader&) = delete;

    // Loads the file (Windows path, any letter case) and reads it. Raises
    // EProjectFileError (or the file error of reading it).
    void ParseFile(const std::string& path);

    // The configuration asked for before ParseFile, the one used after it.
    const std::string& ConfigNewType() const { return FConfigNewType; }
    void SetConfigNewType(const std::string& value) { FConfigNewType = value; }
    const std::string& ConfigOldType() const { return FConfigOldType; }
    void SetConfigOldType(const std::string& value) { FConfigOldType = value; }

    // The caller's switch list (not owned), entries such as "R+", "A8",
    // "HINTS-". An entry whose object is nil is a default the project file may
    // replace once; entries the reader sets get the object value 1 and stay.
    TStringList* Switches() const { return FSwitches; }
    void SetSwitches(TStringList* value) { FSwitches = value; }

    // Results, ";"-separated as the project file holds them; macros such as
    // $(BDS) are left for the caller to expand.
    const std::string& DefaultNamespace() const { return FDefaultNamespace; }
    const std::string& Defines() const { return FDefines; }
    const std::string& Namespaces() const { return FNamespaces; }
    const std::string& SearchPath() const { return FSearchPath; }
    const std::string& UnitAliases() const { return FUnitAliases; }

    const std::string& Platform() const { return FPlatform; }
    // The configuration keys read, most specific first (after ParseFile).
    const std::vector<std::string>& Configurations() const { return FConfigurations; }

private:
    struct TDocument;
    using TNode = void*;  // an element of the loaded document
    using TNodes = std::vector<TNode>;

    void ReadDocument();
    bool FindConfigType();
    void AddCfgConfigurations(const TNodes& children);
    void ReadConfiguration(const std::string& key);
    void ReadOldFormatConfiguration();
    void ReadGroupOptions(const TNodes& children);
    void ReadListValue(const std::string& key, const TNodes& children, std::string& field, bool& final);
    void ReadSwitch(const std::string& key, const std::string& name, const TNodes& children);

    static bool IsPropertyGroup(TNode node);
    static bool HasChildNamed(const std::string& name, const TNodes& children);
    static bool HasCfgParent(const TNodes& children) { return HasChildNamed("CfgParent", children); }
    static bool IsOptionGroup(const TNodes& children);

    // Node access of the document.
    static TNodes ChildElements(TNode node);
    static std::string NodeName(TNode node);
    std::string NodeText(TNode node) const;
    static std::string Attribute(TNode node, const char* name);
    static TNode FirstChildNamed(const std::string& name, const TNodes& children);

    TNodes FAllNodes;
    std::string FConfigNewType;
    std::string FConfigOldType;
    std::vector<std::string> FConfigurations;
    std::string FPlatform;
    TStringList* FSwitches = nullptr;
    std::unique_ptr<TDocument> FXmlDoc;
    std::string FPath;
    std::string FDefaultNamespace;
    std::string FDefines;
    std::string FNamespaces;
    std::string FSearchPath;
    std::string FUnitAliases;
    bool FStop_DefaultNamespace = false;
    bool FStop_Defines = false;
    bool FStop_Namespaces = false;
    bool FStop_SearchPath = false;
    bool FStop_UnitAliases = false;
};

// The main source file a ".dproj" names in its "<MainSource>" line, read as
// plain text lines. A relative value is taken from the project file's folder,
// an absolute one as written; empty when the file names none. Raises the file
// error when the file cannot be read.
std::string GetDprojMainSource(const std::string& path);

}  // namespace orl
