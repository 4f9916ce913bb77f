#include "app/sheet/SheetFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>

#include "pdf/PdfRegistry.h"
#include "report/PRSafeFile.h"

void PrepareManySheets()
{
    RegisterPdfClasses();
    TPRSafeFile::SaveManyFiles();
}

void SyncSheetFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

QString FileErrorText(int error)
{
    return QString::fromStdString(FileErrorReason(error));
}
