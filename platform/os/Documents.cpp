/*
 * Opens a file by its local file URL through the desktop, unless a TestDocumentOpener lives: then
 * the newest one records the path and answers as set.
 */
#include "platform/os/Documents.h"

#include <QDesktopServices>
#include <QUrl>

namespace os {

namespace {
TestDocumentOpener* testOpener = nullptr;
}

bool openDocument(const QString& path)
{
    if (testOpener) {
        testOpener->opened_.append(path);
        return testOpener->opens_;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TestDocumentOpener::TestDocumentOpener(bool opens) : opens_(opens), previous_(testOpener) { testOpener = this; }

TestDocumentOpener::~TestDocumentOpener() { testOpener = previous_; }

}  // namespace os
