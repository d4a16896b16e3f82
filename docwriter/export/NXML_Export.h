#pragma once
// The state of one XML export and its steps (general block, modules, TODO
// items, element records). Internal to the export's own files.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "docwriter/base/NAnonymousHolders.h"
#include "docwriter/comments/NComment.h"
#include "docwriter/base/NElementIds.h"
#include "model/PDescendantIndex.h"
#include "model/PSrcLoc.h"
#include "options/NOptions.h"

namespace orl {

class TAbsBaseElement;
class TAbsElement;
class TAbsSubprog;
class TAbsTypedElement;
class TCodeHandler;
class TIdList;
class TPascalType;
class TSourceModule;
class TSourceModuleList;
class TSourceTodoHandler;
class TXmlStreamWriter;
struct TIdentifierLists;

class TXmlExport {
public:
    TXmlExport(TCodeHandler& codeHandler, TXmlStreamWriter& writer, TDocumentList& documentList, TElementIds& ids,
               const TQsProjectOptions& options);

    void WriteGeneral(const std::string& projectName, const std::string& projectPath, const std::string& sourceName,
                      const std::string& sourcePath, const std::string& outputFolder,
                      const std::string& libraryFolder);
    void WriteTodos(TSourceTodoHandler& todos, const TAbsElement* module);
    void WriteModules(TSourceTodoHandler& todos, std::string& mainModuleEntry,
                      std::vector<std::string>* moduleContents);
    void WriteFamily(const TIdList& list, const char* captionWord, bool localsWritten);
    void WriteTypes(const TIdList& list, std::vector<std::string>* typeContents);
    void Caption(const std::string& header);

private:
    // Record parts.
    void WriteDelimitedList(const std::string& text, const char* listName);
    void WriteUsed(const TAbsElement* module);
    void WriteElement(const TAbsElement* e);
    void BeginItem(const TAbsElement* e);
    void WriteName(const TAbsElement* e);
    void WriteDirectives(const TAbsElement* e);
    void WriteItemRef(const TAbsElement* e, std::string_view extra = {});
    void WriteLoc(const TRef& ref);
    void WriteInfo(const TAbsElement* e);
    void WriteTypeFacts(const TAbsElement* e);
    void WriteMembersOfAnonymousType(const TAbsElement* e, const TAbsElement* declaredType);
    void WriteInheritedBy(const TPascalType* t);
    bool IsFormClassType(const TPascalType* t);
    void WriteFormFacts(const TAbsElement* e);
    void WriteOverrides(const TAbsElement* e);
    void WriteCalls(const char* name, const std::vector<TAbsSubprog*>& routines);

    bool Reported(const TAbsElement* e) const;
    // Reported and an element of its own: no generic copy, no signature
    // routine of a procedural type.
    bool Documented(const TAbsElement* e) const;
    // The references of e followed by those of its generic copies that
    // stand elsewhere.
    void CollectRefs(const TAbsBaseElement* e, std::vector<const TRef*>& refs);
    // Adds to a field's or property's references its uses through variables
    // (those of its field or property instances), by line within each module.
    void AddInstanceRefs(const TAbsBaseElement* e, std::vector<const TRef*>& refs);
    bool Written(const TAbsElement* e, bool localsWritten) const;
    TIdText IdOf(const TAbsElement* e);
    std::string Entry(const TAbsElement* e);
    // The module element of a module index ("modid"); nil when none.
    const TAbsElement* ModuleElementOf(TModIndex index);
    const std::string& ModIdOf(TModIndex index);
    // The first routine, block, type or variable whose range holds the
    // location, as its rank in FContainers; NoRank when none.
    std::uint32_t ContainerRankOf(const TLoc& loc);
    void BuildContainerIndex();
    // The named element that stands as the container of a reference in a
    // member's declaration (its type) or in a type the run named (a variable
    // holding it, or the type a field holding it is a member of); nullptr
    // when none is documented.
    const TAbsElement* NamedContainerOf(const TAbsElement* elem);
    // The holders of the types the run named, made on first use.
    const TAnonymousHolders& AnonymousHolders();

    TCodeHandler& FCodeHandler;
    TXmlStreamWriter& FWriter;
    TDocumentList& FDocumentList;
    TElementIds& FIds;
    const TQsProjectOptions& FOptions;
    const TIdentifierLists& FAllIds;
    TSourceModuleList& FModules;
    TCommentOptions FModuleComments;
    TCommentOptions FElementComments;
    // The comment type of a record: the project's, or, when each unit is read
    // as it is written, the one its comment is written in (plain in a unit
    // that holds no XML documentation, found on first use).
    TCommentCollectMode CollectModeOf(const TAbsElement* e, const TCommentOptions& options);
    std::vector<signed char> FModuleCollectModes;  // per module index; -1 not yet known

    std::string FAttr;  // scratch for attribute texts
    std::vector<unsigned char> FModuleReported;  // per module index
    std::vector<std::string> FModIds;            // per module index, filled on first use
    std::vector<const TAbsElement*> FModuleElements;
    std::vector<bool> FModuleElementKnown;
    // Class and object types of the type list by their ancestor, in list order.
    std::unordered_map<const TAbsElement*, std::vector<const TPascalType*>> FChildClasses;
    // Form objects by name key and module, the first of each.
    std::unordered_map<std::uint64_t, const TAbsElement*> FFormObjects;
    // Per module the containing element's rank (index into FContainers) of
    // its expanded lines, as runs of lines of one rank: a run lasts until the
    // next one starts (the last one holds no rank). Built on first use.
    struct TRankRun {
        TExpandedLine First;
        std::uint32_t Rank;
    };
    std::vector<std::vector<TRankRun>> FContainerRanks;
    std::vector<const TAbsElement*> FContainers;
    std::string FItemAttr;  // the attribute text of a reference's container
    bool FContainerIndexBuilt = false;
    // The holders of the types the run named, made on first use.
    std::unique_ptr<TAnonymousHolders> FAnonymousHolders;
    // Generic copies by the declaration they were made from; built on first use.
    std::unordered_map<const TAbsElement*, std::vector<const TAbsBaseElement*>> FGenericCopies;
    bool FGenericCopiesBuilt = false;
    // Field and property instances by the field or property they stand for;
    // built on first use.
    std::unordered_map<const TAbsElement*, std::vector<const TAbsBaseElement*>> FInstances;
    bool FInstancesBuilt = false;
    std::vector<const TRef*> FRefs;  // scratch
    std::vector<const TRef*> FExtraRefs;  // scratch
    std::vector<const TRef*> FMerged;     // scratch
    using TModuleAt = std::pair<TModIndex, std::size_t>;  // a module and an index into a list of references
    std::vector<TModuleAt> FLastOfModule;  // scratch
    std::vector<TModuleAt> FNextExtra;     // scratch
    std::vector<std::pair<std::int64_t, std::uint64_t>> FPresent;  // scratch: location, kinds
    // The methods of each method list by their owners' place in the class
    // tree, made on the first method of the list written.
    std::unordered_map<const TIdList*, std::unique_ptr<TDescendantIndex>> FDescendants;
    const TDescendantIndex& Descendants(const TIdList& list);
    std::vector<const TAbsSubprog*> FRoutines;  // scratch
    // The routines of FRoutines, or of the list being written: a routine
    // called by (or overridden in) thousands is checked once, not per entry.
    // Most lists are short: they are searched in FRoutinesSeenFew, without
    // an allocation per routine, and only a long one fills the set.
    std::vector<const TAbsSubprog*> FRoutinesSeenFew;
    std::unordered_set<const TAbsSubprog*> FRoutinesSeen;
    void ForgetRoutinesSeen();
    // True the first time a routine is met since ForgetRoutinesSeen.
    bool FirstSight(const TAbsSubprog* s);
    std::unordered_set<const TAbsElement*> FFormRefOwners;
    bool FFormRefOwnersBuilt = false;
    std::vector<std::string> FNames;   // scratch for comment elements
    std::vector<std::string> FValues;
    // Scratch for the texts of one record: the export reads them for every
    // element, and a fresh string each time would cost an allocation each.
    std::string FName;
    std::string FCommentText;
    std::string FCommentXml;
    std::vector<std::string_view> FDirectiveNames;
    // Records written since the last cancel test.
    static constexpr int CancelTestInterval = 64;
    int FItemsSinceCancelTest = 0;
};

}  // namespace orl
