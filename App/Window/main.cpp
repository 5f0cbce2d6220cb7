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
    // The one updater of the process; its feed is a setting of the build.
    SoftwareUpdater updater(settings, QUrl(QStringLiteral(FOLVANE_UPDATE_FEED)), FOLVANE_VERSION);
    FolvaneAppDelegate delegate(settings, opener, picker, nullptr, &updater);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
