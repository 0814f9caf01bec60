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
    // Whether the description is written for the user (a file named with what is wrong with it)
    // rather than a layer's own internal text.
    virtual bool forUser() const { return true; }

private:
    QString description_;
};

// The description of any error, for the log: the program's own, or the text of the others.
inline QString Descrizione(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Error*>(&e))
        return own->description();
    return QString::fromUtf8(e.what());
}

// Whether the error's description may be shown to the user as it stands.
inline bool PerUtente(const std::exception& e)
{
    const auto* own = dynamic_cast<const Error*>(&e);
    return own && own->forUser();
}

}  // namespace platform
