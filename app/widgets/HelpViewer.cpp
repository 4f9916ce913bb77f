#include "app/widgets/HelpViewer.h"

#include <algorithm>
#include <cstddef>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

namespace {

// The one help book of the program, under its Windows file name.
const QString kBookFile = QStringLiteral("valorix.chm");
const QString kBookFolder = QStringLiteral(":/help");
const QString kIndexPage = QStringLiteral("index.html");

// The window's usual size, and the least that still shows the list and a
// readable page.
constexpr QSize kUsualSize(820, 560);
constexpr QSize kLeastSize(480, 320);

std::vector<HelpTopic> ReadContents(const QString& book)
{
    std::vector<HelpTopic> topics;
    QFile file(book + QStringLiteral("/contents.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return topics;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'|');
        if (parts.size() < 2)
            continue;
        HelpTopic t;
        t.Page = parts[0].trimmed();
        t.Title = parts[1].trimmed();
        bool ok = false;
        const int context = parts.size() > 2 ? parts[2].trimmed().toInt(&ok) : -1;
        t.Context = ok ? context : -1;
        topics.push_back(t);
    }
    return topics;
}

// The pages of the book hold their own text only: they share one style
// sheet (help.css, which each page links) and the link bar above every
// page (links.html), which the browser puts after the page's <body> tag.
class THelpBrowser : public QTextBrowser {
public:
    THelpBrowser(const QString& book, QWidget* parent) : QTextBrowser(parent)
    {
        QFile bar(book + QStringLiteral("/links.html"));
        if (!book.isEmpty() && bar.open(QIODevice::ReadOnly))
            linkBar_ = QString::fromUtf8(bar.readAll());
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || linkBar_.isEmpty() ||
            resource.typeId() != QMetaType::QByteArray)
            return resource;
        QString page = QString::fromUtf8(resource.toByteArray());
        static const QRegularExpression body(QStringLiteral("<body[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = body.match(page);
        if (m.hasMatch())
            page.insert(m.capturedEnd(), linkBar_);
        return page;
    }

private:
    QString linkBar_;
};

}  // namespace

THelpViewer::THelpViewer(const QString& book, const QString& helpFile)
    : QWidget(nullptr, Qt::Window), book_(book), topics_(ReadContents(book))
{
    setWindowTitle(QStringLiteral("Aide de VALORIX 3.0"));
    // Escape closes the help, as it closes the program's other windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    setMinimumSize(kLeastSize);
    resize(kUsualSize);
    splitter_ = new QSplitter(this);
    list_ = new QListWidget(splitter_);
    browser_ = new THelpBrowser(book_, splitter_);
    browser_->setOpenExternalLinks(false);
    list_->setMinimumWidth(120);
    browser_->setMinimumWidth(300);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(list_);
    splitter_->addWidget(browser_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({210, 610});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    QFont listFont = list_->font();
    listFont.setPixelSize(13);
    list_->setFont(listFont);
    list_->setSpacing(2);
    for (const HelpTopic& t : topics_)
        list_->addItem(t.Title);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(topics_.size()))
            ShowPage(topics_[static_cast<std::size_t>(row)].Page);
    });
    // The list marks the page on screen, however it got there: a link of
    // the pages, F1 or the list itself.
    connect(browser_, &QTextBrowser::sourceChanged, this, &THelpViewer::MarkPage);

    if (book_.isEmpty())
        browser_->setHtml(QStringLiteral("<h2>Aide indisponible</h2><p>Le fichier d'aide "
                                         "« %1 » est introuvable.</p>")
                              .arg(helpFile.toHtmlEscaped()));
}

QString THelpViewer::CurrentPage() const
{
    return QFileInfo(browser_->source().path()).fileName();
}

QString THelpViewer::MarkedTopic() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void THelpViewer::MarkPage(const QUrl& source)
{
    // The browser announces the new page before its source() reports it:
    // the page is taken from the announced address.
    const QString page = QFileInfo(source.path()).fileName();
    const auto topic =
        std::find_if(topics_.begin(), topics_.end(), [&page](const HelpTopic& t) { return t.Page == page; });
    const QSignalBlocker block(list_);
    if (topic == topics_.end()) {
        list_->clearSelection();
        list_->setCurrentRow(-1);
        return;
    }
    list_->setCurrentRow(static_cast<int>(topic - topics_.begin()));
}

QMargins THelpViewer::KnownFrame() const
{
    const QRect frameRect = frameGeometry(), inner = geometry();
    return QMargins(inner.left() - frameRect.left(), inner.top() - frameRect.top(),
                    frameRect.right() - inner.right(), frameRect.bottom() - inner.bottom());
}

bool THelpViewer::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    // The window manager tells the frame it adds only once it has framed
    // the shown window: a window sized from a guess that was wrong is
    // fitted again, once, as it was first placed.
    const QEvent::Type type = event->type();
    if (frameGuessed_ && isVisible() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Expose)) {
        const QMargins frame = KnownFrame();
        if (!frame.isNull()) {
            frameGuessed_ = false;
            if (frame != frame_ && screen()) {
                placed_ = !centred_;
                FitToScreen(*screen());
            }
        }
    }
    return done;
}

void THelpViewer::FitToScreen(const QScreen& screen)
{
    if (isMaximized() || isFullScreen())
        return;  // the window manager fits it already
    const QRect area = screen.availableGeometry();
    // Qt knows the frame only while the window manager has it framed; a
    // hidden window keeps the frame it had.
    const QRect inner = geometry();
    const QMargins frame = KnownFrame();
    if (!frame.isNull())
        frame_ = frame;
    else
        frameGuessed_ = true;
    centred_ = !placed_;
    const QSize room(area.width() - frame_.left() - frame_.right(),
                     area.height() - frame_.top() - frame_.bottom());
    const QSize size = (placed_ ? this->size() : kUsualSize).boundedTo(room).expandedTo(minimumSize());
    const QSize outer(size.width() + frame_.left() + frame_.right(),
                      size.height() + frame_.top() + frame_.bottom());
    QPoint at = placed_ ? inner.topLeft() - QPoint(frame_.left(), frame_.top())
                        : area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // The top-left corner wins when even the least size does not fit.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    resize(size);
    // A window's position is that of its frame. A shown window is placed
    // through its platform window, which places the frame also while Qt
    // has lost track of it after a move.
    if (isVisible() && windowHandle())
        windowHandle()->setFramePosition(at);
    else
        move(at);
    placed_ = true;
}

void THelpViewer::ShowPage(const QString& page)
{
    if (!book_.isEmpty())
        browser_->setSource(QUrl(QStringLiteral("qrc") + book_ + u'/' + page));
}

void THelpViewer::ShowIndex()
{
    ShowPage(kIndexPage);
}

void THelpViewer::ShowContext(int context)
{
    for (const HelpTopic& t : topics_)
        if (t.Context == context) {
            ShowPage(t.Page);
            return;
        }
    ShowIndex();
}

THelpSystem::THelpSystem() = default;
THelpSystem::~THelpSystem() = default;

THelpViewer* THelpSystem::Viewer(const QString& helpFile) const
{
    const QString key = QFileInfo(helpFile).fileName().toLower();
    for (const Entry& e : viewers_)
        if (e.Key == key)
            return e.Window.get();
    return nullptr;
}

THelpViewer& THelpSystem::Open(const QString& helpFile)
{
    if (THelpViewer* viewer = Viewer(helpFile))
        return *viewer;
    const QString key = QFileInfo(helpFile).fileName().toLower();
    const QString book = key == kBookFile ? kBookFolder : QString();
    viewers_.push_back({key, std::make_unique<THelpViewer>(book, helpFile)});
    return *viewers_.back().Window;
}

void THelpSystem::Present(THelpViewer& viewer)
{
    // On the screen of the window the request came from.
    const QWidget* from = QApplication::activeWindow();
    const QScreen* screen = from ? from->screen() : viewer.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        viewer.FitToScreen(*screen);
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

void THelpSystem::ShowIndex(const QString& helpFile)
{
    THelpViewer& viewer = Open(helpFile);
    viewer.ShowIndex();
    Present(viewer);
}

void THelpSystem::ShowContext(const QString& helpFile, int context)
{
    THelpViewer& viewer = Open(helpFile);
    viewer.ShowContext(context);
    Present(viewer);
}

void THelpSystem::CloseAll()
{
    for (Entry& e : viewers_)
        e.Window->close();
}
