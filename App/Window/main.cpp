// The desktop window of the converter.

#include <QApplication>
#include <clocale>

#include "App/Window/AppDelegate.h"
#include "Platform/MemoryReuse.h"

int main(int argc, char** argv) {
    KeepPageBuffersForReuse();
    QApplication app(argc, argv);
    // Qt sets the user's locale; the engine writes numbers with a point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName("Folvane");
    QApplication::setApplicationName("folvane");
    QSettings settings("Folvane", "folvane");
    Opener opener;
    FilePicker picker;
    FolvaneAppDelegate delegate(settings, opener, picker);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
