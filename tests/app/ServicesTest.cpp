// The real confirmation dialog, the error box of an escaped exception and
// the application's font substitutes.
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "AppTest.h"
#include "app/widgets/HelpViewer.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

// Presses a key in the modal dialog once it shows.
void PressInDialog(Qt::Key key)
{
    // The caller starts this before opening the dialog, because a modal dialog keeps its caller
    // waiting until it closes. The zero delay shot then fires inside the dialog's own event loop.
    // The key is captured by value, since PressInDialog has returned by then.
    QTimer::singleShot(0, [key] {
        // A timeout here returns from the lambda alone, so no key is sent to a null widget.
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QTest::keyClick(QApplication::activeModalWidget(), key);
    });
}

// A registered type cannot clash with Qt's own events, so the ordinary events a TThrower receives
// never make it throw.
const QEvent::Type kFailEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Throws from its event handler, as a failing command does.
class TThrower : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kFailEvent)
            return QObject::event(e);
        throw EConvertError(cp1252::FromUtf8("'x' n'est pas une valeur en virgule flottante correcte"));
    }
};

}  // namespace

class ServicesTest : public QObject {
    Q_OBJECT

private slots:
    void confirmationDialogAsksOuiOrNon()
    {
        QWidget owner;
        auto box = CreateConfirmationDialog(&owner, QStringLiteral("Question ?  "));
        QCOMPARE(box->windowTitle(), QStringLiteral("Confirmation"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->text(), QStringLiteral("Question ?  "));
        QCOMPARE(box->buttons().size(), 2);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Oui"));
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("&Non"));
        QCOMPARE(box->parentWidget(), &owner);

        THelpSystem help;
        Services desktop = DesktopServices(help);
        PressInDialog(Qt::Key_Escape);
        QCOMPARE(desktop.AskConfirmation(&owner, QStringLiteral("Vraiment ?"), mrYes), mrNo);
        PressInDialog(Qt::Key_Return);
        QCOMPARE(desktop.AskConfirmation(&owner, QStringLiteral("Vraiment ?"), mrYes), mrYes);
        // A doubtful choice: Enter answers "&Non", "&Oui" is there to be chosen.
        QCOMPARE(CreateConfirmationDialog(&owner, QStringLiteral("?"), mrNo)->defaultButton()->text(),
                 QStringLiteral("&Non"));
        PressInDialog(Qt::Key_Return);
        QCOMPARE(desktop.AskConfirmation(&owner, QStringLiteral("Vraiment ?"), mrNo), mrNo);
        PressInDialog(Qt::Key_O);  // Alt-less mnemonic of "&Oui" in a message box
        QCOMPARE(desktop.AskConfirmation(&owner, QStringLiteral("Vraiment ?"), mrNo), mrYes);
    }

    void escapedExceptionShowsInTheTitledBox()
    {
        // In place before the event is sent, so that the title and text of the error land in
        // Errors as a pair.
        TRecordingServices services(App());
        TThrower thrower;
        QEvent fail(kFailEvent);
        // Delivery is synchronous: the call returns only if the exception is caught on the way out
        // of the handler, and the entry can be checked at once.
        QCoreApplication::sendEvent(&thrower, &fail);
        QCOMPARE(services.Errors.size(), std::size_t{1});
        QCOMPARE(services.Errors[0].first, QStringLiteral("VALORIX 3.0"));
        QCOMPARE(services.Errors[0].second,
                 QString::fromUtf8("'x' n'est pas une valeur en virgule flottante correcte"));
        // The program carries on: the event loop dispatches the next one.
        QCoreApplication::postEvent(&thrower, new QEvent(kFailEvent));
        // A posted event is only queued, so this runs the event loop until the second error
        // arrives. The queue owns the event, hence the new above.
        QTRY_COMPARE(services.Errors.size(), std::size_t{2});

        // The accented letters take one byte in CP1252 and two in UTF-8, so the texts match only
        // if the message is decoded as CP1252.
        QCOMPARE(ExceptionMessage(std::make_exception_ptr(Exception(cp1252::FromUtf8("Accès refusé")))),
                 QString::fromUtf8("Accès refusé"));
        QCOMPARE(ExceptionMessage(std::make_exception_ptr(std::runtime_error("disk full"))),
                 QStringLiteral("disk full"));
        // An int belongs to no exception class and carries no text, which leaves the fallback
        // message.
        QCOMPARE(ExceptionMessage(std::make_exception_ptr(42)), QStringLiteral("Erreur inconnue"));
    }

    void arialAndMsSansSerifAreLiberationSans()
    {
        // QFontInfo tells the font really matched; QFont::family() would just repeat the name
        // asked for.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family(),
                 QStringLiteral("Liberation Sans"));
        // pixelSize() gives -1 for a font sized in points, so this also checks that the size is
        // set in pixels.
        QCOMPARE(QApplication::font().pixelSize(), 11);
        QCOMPARE(App().Title(), QStringLiteral("VALORIX 3.0"));
    }

    void qtOwnTextsAreFrench()
    {
        // The save dialog's buttons and its question before replacing a
        // file are Qt's own texts: they come from Qt's French translation.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Enregistrer"));
        // Without a translation Qt returns the English source, whose "exists" does not contain
        // "existe", so the check fails as it should.
        QVERIFY(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                    .contains(QStringLiteral("existe")));
    }
};

VALORIX_APP_TEST_MAIN(ServicesTest)
#include "ServicesTest.moc"
