#pragma once
// The base of the run-time errors of the program's own layers (the database, the files, the
// programmer link): each carries the description that the handlers show the user.
#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

private:
    QString description_;
};

// What a handler shows for any error: the description of the program's own, the text of the others.
inline QString Descrizione(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Error*>(&e))
        return own->description();
    return QString::fromUtf8(e.what());
}

}  // namespace platform
