// The program's entry point.
#include <QApplication>
#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // Qt switched it to the user's locale
    return 0;
}
