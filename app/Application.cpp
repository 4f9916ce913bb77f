#include "app/Application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QStyleFactory>
#include <QTranslator>

#include "app/StartTrace.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/FailureText.h"
#include "app/sheet/ScreenFonts.h"
#include "app/widgets/HelpViewer.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/Version.h"

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void InitValorixResources()
{
    // The resources live in a static library; naming them here makes the
    // linker keep them.
    Q_INIT_RESOURCE(valorix);
}

QString ExceptionMessage(const std::exception_ptr& error)
{
    return FailureText(error, QStringLiteral("Erreur inconnue"));
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(QString::fromLatin1(kProgramTitle)),
      help_(std::make_unique<THelpSystem>()),
      services_(DesktopServices(*help_))
{
    StartTrace("Qt application made");
    InitValorixResources();
    // Desktops match the windows to the menu entry and its icon by this name.
    setDesktopFileName(QStringLiteral("org.example.Valorix"));
    RegisterFontSubstitutes();
    // The same look on every desktop; the windows draw their own colours.
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    // Qt's own texts (context menus of the fields, dialog buttons) in French.
    qtTexts_ = std::make_unique<QTranslator>();
    if (qtTexts_->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts_.get());
#if QT_CONFIG(sessionmanager)
    // The program keeps nothing between runs: a desktop session that ends
    // has nothing to save and need not start it again at the next login.
    // Its order to end reaches the main window as the application's quit.
    connect(this, &QGuiApplication::saveStateRequest, this,
            [](QSessionManager& session) { session.setRestartHint(QSessionManager::RestartNever); });
#endif
}

TApplication::~TApplication()
{
    // Help windows opened by the program end with it.
    help_->CloseAll();
}

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::HandleException(const std::exception_ptr& error)
{
    // Called from the event dispatch: nothing may escape from here.
    try {
        const QString message = ExceptionMessage(error);
        if (services_.ShowError)
            services_.ShowError(activeWindow(), title_, message);
    } catch (...) {
        qWarning("%s",
                 QStringLiteral("un message d'erreur n'a pas pu être affiché.").toLocal8Bit().constData());
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}
