#pragma once
// The compiler targets that accept a construct, shared by the grammar files.

#include "source/Virelan.DelphiUtils.h"

namespace orl {

inline const TCompilerVersionSet kDotNet = {TCompilerVersion::D8NET, TCompilerVersion::D2005NET,
                                            TCompilerVersion::D2006NET, TCompilerVersion::D2007NET};

// From Delphi 8 on (the Win32 compiler of 2005 included).
inline const TCompilerVersionSet kFromD8 = TCompilerVersionSet::Range(
    TCompilerVersion::D8NET, static_cast<TCompilerVersion>(CompilerVersionCount - 1));

// Class constructors and destructors: .NET targets and 2010 on.
inline const TCompilerVersionSet kClassCtorTargets = [] {
    TCompilerVersionSet set = TCompilerVersionSet::Range(
        TCompilerVersion::D2010Win, static_cast<TCompilerVersion>(CompilerVersionCount - 1));
    set.Include(TCompilerVersion::D8NET).Include(TCompilerVersion::D2005NET);
    set.Include(TCompilerVersion::D2006NET).Include(TCompilerVersion::D2007NET);
    return set;
}();

// Record methods, properties and nested sections: Delphi 8, the .NET
// compiler of 2005 and everything from 2006 on.
inline const TCompilerVersionSet kRecordMemberTargets = [] {
    TCompilerVersionSet set = TCompilerVersionSet::Range(
        TCompilerVersion::D2006Win, static_cast<TCompilerVersion>(CompilerVersionCount - 1));
    set.Include(TCompilerVersion::D8NET).Include(TCompilerVersion::D2005NET);
    return set;
}();

}  // namespace orl
