#pragma once
// The classes the legacy gallery can show. Each family of older pages adds its
// own file under entries/ with static registrations:
//
//   static const bool registered = gallery::Register({"PK_From", "a framed window",
//       [](const QStringList &args) -> QWidget * { return new PK_From_Demo; }});
//
// The gallery builds the named class as its creator would, shows it in a
// window titled with the class name and makes the creator's first call.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace gallery {

struct Entry {
    QString className;
    QString help;  // one line for --help
    // Builds the widget; args are the command-line words after the class name.
    // A widget that shows itself (a window of its own) may return null after
    // showing; the gallery then runs until the last window closes.
    std::function<QWidget *(const QStringList &args)> make;
};

// Always true, so a file can register from a static initialiser.
bool Register(const Entry &entry);
// In registration order of their files, sorted by class name.
std::vector<Entry> Entries();
const Entry *Find(const QString &className);

}  // namespace gallery
