// Tinta's start: the real folders, dialogues, clock and music, wired into the
// main window, then the event loop.
#include <QApplication>
#include <QDir>

#include "files/folders.h"
#include "ui/fonts.h"
#include "ui/form1.h"
#include "ui/music.h"
#include "ui/qt_platform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tinta"));
    tinta::ui::installFontSubstitutions();

    // "c:\Tinta" and "c:\zzzzz" live in the user's home folder.
    const tinta::files::Folders folders{QDir::homePath().toStdString()};
    tinta::ui::QtPlatform platform;
    const tinta::ui::SystemClock clock;

    const tinta::core::Status installed = tinta::files::installSuppliedFiles(folders);
    if (!installed) {
        platform.messageBox(QString::fromStdString(installed.error().message) +
                                QStringLiteral("\n\nTinta starts, but may lack its tables "
                                               "or its music."),
                            tinta::ui::Icon::Warning, tinta::ui::Buttons::Ok);
    }

    tinta::ui::Form1 form(folders, platform, clock, tinta::ui::makeFluidSynthPlayer());
    platform.setDialogParent(&form);
    form.show();
    return QApplication::exec();
}
