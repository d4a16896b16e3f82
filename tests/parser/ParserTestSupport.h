#pragma once
// Shared helpers of the parser unit tests: a run fixture with a fresh
// analysis state, the keyword tables of a target and the known name keys.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PKnownNameKeys.h"
#include "model/PObjPool.h"
#include "parser/PParserServices.h"
#include "predefined/PPreDef.h"
#include "source/PKeyword.h"
#include "source/Virelan.DelphiUtils.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {

// Runs Step on a thread with a stack of StackSize bytes and waits for it.
// Tests of deep nesting need a stack of known size: a small one reaches the
// parser's limit soon, a large one takes deep text also in the sanitizer
// build, whose frames are several times larger. False when no thread starts.
inline bool RunOnStack(std::size_t StackSize, const std::function<void()>& Step) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, StackSize);
    pthread_t thread;
    auto body = [](void* Arg) -> void* {
        (*static_cast<const std::function<void()>*>(Arg))();
        return nullptr;
    };
    const bool started =
        pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&Step)) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started;
}

// A source module whose lists the tests fill and read.
class TFakeSourceModule : public IParserSourceModule {
public:
    TModIndex Index = 0;
    std::string ModuleName;
    bool Reported = true;
    bool ScopedEnumsOn = false;
    IDynPointerArray Interfaced = TDynPointerArray::Create(8, 8);
    std::vector<TExpandedLine> Begins, Ends;
    std::vector<TAbsBaseElement*> WithCode;
    bool Empty = false;
    std::vector<TLoc> EmptyBlocks;
    std::vector<std::string> BadCase;
    std::vector<std::string> AmbiguousWith;

    TModIndex ModuleIndex() const override { return Index; }
    const std::string& Name() const override { return ModuleName; }
    bool ScopedEnums(TExpandedLine) const override { return ScopedEnumsOn; }
    IDynPointerArray InterfacedIds() override { return Interfaced; }
    std::vector<TExpandedLine>& SubCodeBegins() override { return Begins; }
    std::vector<TExpandedLine>& SubCodeEnds() override { return Ends; }
    std::vector<TAbsBaseElement*>& SubWithCode() override { return WithCode; }
    void SetEmptyInterface(bool Value) override { Empty = Value; }
    bool EmptyInterface() const override { return Empty; }
    void AddEmptyBlock(const TLoc& Loc) override { EmptyBlocks.push_back(Loc); }
    void AddAmbiguousWith(TAbsBaseElement* Obj, const TLoc&) override { AmbiguousWith.push_back(Obj->Name()); }
    void AddBadCaseElement(const std::string& Name, const TLoc&, TAbsBaseElement*) override {
        BadCase.push_back(Name);
    }
};

// The services of the test being run: each run the test starts (and the one
// running when they are made) is handed them.
inline IParserServices*& TestServices() {
    static IParserServices* services = nullptr;
    return services;
}

// The run's modules by index, installed as the parser services.
class TFakeServices : public IParserServices {
public:
    std::map<TModIndex, TFakeSourceModule*> Modules;

    TFakeServices() {
        TestServices() = this;
        if (TestRun != nullptr) SetParserServices(*TestRun, this);
    }
    ~TFakeServices() override {
        if (TestServices() == this) TestServices() = nullptr;
        if (TestRun != nullptr && ParserServices(*TestRun) == this)
            SetParserServices(*TestRun, nullptr);
    }

    IParserSourceModule* GetSrcModuleByIndex(TModIndex Index) override {
        auto it = Modules.find(Index);
        return it != Modules.end() ? it->second : nullptr;
    }
    TModIndex FindModuleIndex(const std::string& Name) const override {
        for (const auto& [index, module] : Modules)
            if (module->ModuleName == Name) return index;
        return -1;
    }
    std::string GetModuleNameByIndex(TModIndex Index) const override {
        auto it = Modules.find(Index);
        return it != Modules.end() ? it->second->ModuleName : std::string();
    }
    bool ModuleIsReported(TModIndex Index) const override {
        auto it = Modules.find(Index);
        return it != Modules.end() && it->second->Reported;
    }
    bool LocIsReported(const TLoc& Loc) const override { return ModuleIsReported(Loc.Module); }
    std::string Loc2Path(const TLoc& Loc) const override { return GetModuleNameByIndex(Loc.Module) + ".pas"; }
    int Loc2RealLine(const TLoc& Loc) const override { return Loc.Line; }
    std::string Loc2EncodingName(const TLoc&) const override { return "ANSI"; }
    bool GetExpandedLine(const TLoc&, std::string&) const override { return false; }
};

// A fresh analysis state for parsing, until EndRun or the object's end.
class TParserRunState {
public:
    TParserRunState() = default;
    ~TParserRunState() { EndRun(); }
    TParserRunState(const TParserRunState&) = delete;
    TParserRunState& operator=(const TParserRunState&) = delete;

    void StartRun(TCompilerVersion Target) {
        EndRun();
        FGlobals = std::make_unique<TAnalysisGlobals>();
        FGlobals->Compiler = Target;
        TestRun = FGlobals.get();
        InitializeKeywords(*FGlobals);
        RegisterKnownNameKeys(*FGlobals, FGlobals->StringTable(), FGlobals->StringTableCS());
        // Every module's symbol table starts from the run's predefined names.
        LoadPredefinedEnvironment(*FGlobals);
        if (TestServices() != nullptr) SetParserServices(*FGlobals, TestServices());
    }
    void EndRun() {
        if (!FGlobals) return;
        TestRun = nullptr;
        FGlobals.reset();
    }
    TAnalysisGlobals& G() { return *FGlobals; }
    std::int32_t Key(const char* Name) { return FGlobals->StringTable().AddString(Name); }

private:
    std::unique_ptr<TAnalysisGlobals> FGlobals;
};

class ParserRunTest : public ::testing::Test, public TParserRunState {
protected:
    void SetUp() override { StartRun(TCompilerVersion::D7); }
    void TearDown() override { EndRun(); }
};

}  // namespace orl::testing_parser
