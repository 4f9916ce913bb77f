#pragma once
// The program's help viewer: a window with the list of topics and the page
// shown. The help "file" names the help book shipped in the resources; a
// name that is no known book shows a page saying so.

#include <memory>
#include <vector>

#include <QMargins>
#include <QString>
#include <QWidget>

class QListWidget;
class QScreen;
class QSplitter;
class QTextBrowser;

struct HelpTopic {
    QString Page;  // file name inside the book
    QString Title;
    int Context = -1;  // help context number, -1 for none
};

class THelpViewer : public QWidget {
    Q_OBJECT
public:
    // `book` is a resource folder holding the pages and "contents.txt"
    // (lines "page|title|context"); empty for a missing help file.
    THelpViewer(const QString& book, const QString& helpFile);

    void ShowIndex();
    void ShowContext(int context);

    // Brings the whole window, its frame included, into the screen's
    // available area: at most its usual 820 x 560, smaller on a small screen.
    // The first time it is centred there; later it keeps the place the user
    // gave it as far as the area allows. Fitted while the window manager's
    // frame is not known yet, it is fitted again once it is.
    void FitToScreen(const QScreen& screen);

    // The page shown, by its file name ("index.html").
    QString CurrentPage() const;
    // The title marked in the contents list, empty when none is.
    QString MarkedTopic() const;
    const std::vector<HelpTopic>& Topics() const { return topics_; }
    QTextBrowser* Browser() const { return browser_; }

protected:
    bool event(QEvent* event) override;

private:
    // The window manager's frame around the window, null while Qt does not
    // know it.
    QMargins KnownFrame() const;
    void ShowPage(const QString& page);
    void MarkPage(const QUrl& source);

    QString book_;
    std::vector<HelpTopic> topics_;
    QSplitter* splitter_;        // owned by this window
    QListWidget* list_;          // owned by this window
    QTextBrowser* browser_;      // owned by this window
    bool placed_ = false;        // FitToScreen has centred it once
    bool centred_ = false;       // the last fit centred it
    bool frameGuessed_ = false;  // the last fit took the frame from a guess
    // The window manager's frame as last seen; before the window is first
    // shown, a title bar and thin borders.
    QMargins frame_{4, 30, 4, 4};
};

// Opens help files and remembers the windows, so that all of them can be
// closed when the program ends.
class THelpSystem {
public:
    THelpSystem();
    ~THelpSystem();

    void ShowIndex(const QString& helpFile);
    void ShowContext(const QString& helpFile, int context);
    void CloseAll();

    // The viewer of a help file, or nullptr when it was never opened.
    THelpViewer* Viewer(const QString& helpFile) const;

private:
    THelpViewer& Open(const QString& helpFile);
    static void Present(THelpViewer& viewer);

    struct Entry {
        QString Key;
        std::unique_ptr<THelpViewer> Window;
    };
    std::vector<Entry> viewers_;
};
