#pragma once
// Opening a document or web address in the desktop's application for it.

#include <QString>

namespace orl {

// Opens Target through the desktop's opener ("xdg-open", found along PATH),
// which is handed it as its one argument, never as shell text. The opener
// has failed when it cannot be started, ends with an exit status other than
// 0, or writes to its standard error within WaitMs milliseconds; Error then
// says why (what it wrote, or its exit status). One still running after
// WaitMs without a word has opened it, and is left running. The window
// keeps painting meanwhile; its commands wait.
bool OpenWithDesktop(const QString& Target, QString* Error = nullptr, int WaitMs = 2000);

}  // namespace orl
