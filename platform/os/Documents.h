#pragma once
// Opening a file with the desktop's default application for its type (a PDF reader for a manual).
#include <QString>
#include <QStringList>

namespace os {

// Asks the desktop to open the file; false when no application could be started for it.
bool openDocument(const QString& path);

// Tests: while one lives, openDocument opens nothing, records the path and answers `opens`.
class TestDocumentOpener {
public:
    explicit TestDocumentOpener(bool opens = true);
    ~TestDocumentOpener();
    TestDocumentOpener(const TestDocumentOpener&) = delete;
    TestDocumentOpener& operator=(const TestDocumentOpener&) = delete;

    const QStringList& opened() const { return opened_; }

private:
    friend bool openDocument(const QString& path);
    bool opens_;
    QStringList opened_;
    TestDocumentOpener* previous_;
};

}  // namespace os
