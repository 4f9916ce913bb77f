#include "app/widgets/HelpViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>

namespace {

// The one help book of the program, under its Windows file name.
const QString kBookFile = QStringLiteral("valorix.chm");
const QString kBookFolder = QStringLiteral(":/help");
const QString kIndexPage = QStringLiteral("index.html");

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

}  // namespace

THelpViewer::THelpViewer(const QString& book, const QString& helpFile)
    : QWidget(nullptr, Qt::Window), book_(book), topics_(ReadContents(book))
{
    setWindowTitle(QStringLiteral("Aide de VALORIX 3.0"));
    resize(820, 560);
    auto* splitter = new QSplitter(this);
    list_ = new QListWidget(splitter);
    browser_ = new QTextBrowser(splitter);
    browser_->setOpenExternalLinks(false);
    splitter->addWidget(list_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 610});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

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
    // Follow the pages' own links in the contents list too.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl&) {
        const QString page = CurrentPage();
        for (std::size_t i = 0; i < topics_.size(); ++i)
            if (topics_[i].Page == page) {
                const QSignalBlocker block(list_);
                list_->setCurrentRow(static_cast<int>(i));
            }
    });

    if (book_.isEmpty())
        browser_->setHtml(QStringLiteral("<h2>Aide indisponible</h2><p>Le fichier d'aide "
                                         "« %1 » est introuvable.</p>")
                              .arg(helpFile.toHtmlEscaped()));
}

QString THelpViewer::CurrentPage() const
{
    return QFileInfo(browser_->source().path()).fileName();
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

void THelpSystem::ShowIndex(const QString& helpFile)
{
    THelpViewer& viewer = Open(helpFile);
    viewer.ShowIndex();
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

void THelpSystem::ShowContext(const QString& helpFile, int context)
{
    THelpViewer& viewer = Open(helpFile);
    viewer.ShowContext(context);
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

void THelpSystem::CloseAll()
{
    for (Entry& e : viewers_)
        e.Window->close();
}
