// Qt's picture readers share one process-wide lock while they look for a
// picture's handler, and that look reads from the reader's device. A worker
// of the program reads a picture file that does not answer (a named pipe in
// its place: a disk that takes its time, until the test lets it go); in the
// meantime the GUI thread opens a material's detail, sets a notice's icon,
// starts the loading veil's animation, gives a button its picture and
// decodes a picture from memory. All of it is done while the worker still
// waits in its read: the GUI thread never waits for a worker's read.
#include "library/materials/MaterialCentreFixture.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisImageCommon.h"
#include "library/materials/FormMatItemDetail.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/loading/UiLoadingMask.h"
#include "widgets/kit/windows/UI_ActionMsgNotice.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray PngOf(const QColor &colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The descriptors of this process open on the file, but `own`.
QList<int> DescriptorsOn(const QString &path, int own)
{
    QList<int> found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &name : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const int fd = name.toInt();
        if (fd != own && QFile::symLinkTarget(fds.filePath(name)) == path)
            found << fd;
    }
    return found;
}

// Whether a thread of this process is inside a read of one of the
// descriptors (waiting for the pipe's writer).
bool SomeThreadReads(const QList<int> &fds)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::NoDotAndDotDot | QDir::Dirs)) {
        QFile call(tasks.filePath(task + QStringLiteral("/syscall")));
        if (!call.open(QIODevice::ReadOnly))
            continue;
        // "<number> <first argument> ...": the call, then its descriptor.
        const QList<QByteArray> fields = call.readAll().simplified().split(' ');
        if (fields.size() < 2 || fields.at(0).toLong() != SYS_read)
            continue;
        bool ok = false;
        const int fd = int(fields.at(1).toLong(&ok, 16));
        if (ok && fds.contains(fd))
            return true;
    }
    return false;
}

// A named pipe in a picture file's place: a read of it waits until the pipe
// is let go, with the picture or without (the reader then finds its end).
// Let go at the latest as this goes, so that no worker waits for good.
class HeldPipe
{
public:
    explicit HeldPipe(const QString &path)
    {
        // Opened both ways: a reader's open does not wait, its read does.
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
            m_opened = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        m_fd = m_opened;
        // As the process's descriptors name it.
        m_path = QFileInfo(path).canonicalFilePath();
    }
    ~HeldPipe() { LetGo(QByteArray()); }
    HeldPipe(const HeldPipe &) = delete;
    HeldPipe &operator=(const HeldPipe &) = delete;

    bool IsOpen() const { return m_opened >= 0; }
    // The descriptors of this process open on the pipe, but the test's own.
    QList<int> ReadersFds() const { return DescriptorsOn(m_path, m_opened); }
    // Writes the bytes and closes the pipe's writing end, once: whether all
    // of them were written by this call.
    bool LetGo(const QByteArray &bytes)
    {
        const int fd = m_fd.exchange(-1);
        if (fd < 0)
            return false;
        const bool whole =
            bytes.isEmpty() || ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
        ::close(fd);
        return whole;
    }

private:
    QString m_path;
    int m_opened = -1;
    std::atomic<int> m_fd{-1};
};

class PictureReaderLock : public MaterialCentreTest
{
};

TEST_F(PictureReaderLock, TheGuiThreadsPicturesNeverWaitForAWorkersRead)
{
    const QString file = QDir(home.path()).filePath(QStringLiteral("slow-picture.png"));
    HeldPipe pipe(file);
    ASSERT_TRUE(pipe.IsOpen());
    const QByteArray picture = PngOf(QColor(0x33, 0x99, 0x66));

    // The worker: a label's picture file read on the job pool.
    QLabel shown;
    LabelPictureLoader::Show(&shown, 40, 30, file, LabelPictureLoader::Fitted(false, true, false));
    QList<int> workerFds;
    ASSERT_TRUE(WaitUntil([&] {
        workerFds = pipe.ReadersFds();
        return !workerFds.isEmpty() && SomeThreadReads(workerFds);
    })) << "the worker never read the picture";

    // A run that makes the GUI thread wait for the worker's read ends all
    // the same once this bound lets the worker go: that is the failure.
    QSemaphore done;
    std::atomic<bool> releasedByBound{false};
    std::thread bound([&] {
        if (done.tryAcquire(1, kOtherProcessBoundMs))
            return;
        releasedByBound = true;
        pipe.LetGo(picture);
    });

    // The GUI thread's own pictures, meanwhile.
    auto *detail = new FormMatItemDetail(owner.get());
    detail->Slot_ReloadThisUI(QStringLiteral("FormMatItemDetail"), QStringLiteral("{\"id\": 7001}"));
    auto *notice = new UI_ActionMsgNotice(owner.get(), 1130, 760);
    notice->SetNoticeIcon(QStringLiteral(":images/voqvr/notice/ic_notice_error.png"));
    auto *mask = new UiLoadingMask(owner.get());
    mask->movie()->start();
    const bool animated = mask->movie()->isValid() && !mask->movie()->currentPixmap().isNull();
    My_button button(2, nullptr);
    button.setImage(QStringLiteral(":images/voqvr/item/btn_next.png"));
    QImage decoded;
    const ThisImageCommon::PictureRead read =
        ThisImageCommon::ReadPicture(PngOf(Qt::red), ThisImageCommon::Reading(), &decoded);
    const bool stillReading = SomeThreadReads(workerFds);

    done.release();
    bound.join();
    EXPECT_FALSE(releasedByBound) << "the GUI thread waited for the worker's read";
    EXPECT_TRUE(stillReading);
    EXPECT_TRUE(animated);
    EXPECT_FALSE(button.pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(read, ThisImageCommon::PictureRead::Decoded);

    // The worker's picture, once its file answers.
    if (!releasedByBound) {
        EXPECT_TRUE(pipe.LetGo(picture));
    }
    EXPECT_TRUE(WaitUntil([&] {
        const QImage image = shown.pixmap(Qt::ReturnByValue).toImage();
        return !image.isNull() && image.pixelColor(20, 15) == QColor(0x33, 0x99, 0x66);
    }));
    delete mask;
    delete notice;
    delete detail;
    hub->UnregisterPage(UiHub::UiActionNotice);
}

// The program's own pictures are decoded once: a widget built later takes
// the kept picture, and a movie reads its kept bytes, never its file.
TEST_F(PictureReaderLock, TheProgramsOwnPicturesAreDecodedOnce)
{
    const QString close = QStringLiteral(":images/voq/common/btn_close_window_2.png");
    My_button first(2, nullptr);
    first.setImage(close);
    const quint64 decodes = KeptPictures::Decodes();
    My_button second(2, nullptr);
    second.setImage(close);
    My_button spelledOtherwise(2, nullptr);
    spelledOtherwise.setImage(QStringLiteral(":/images/voq/common/btn_close_window_2.png"));
    EXPECT_EQ(KeptPictures::Decodes(), decodes);
    EXPECT_FALSE(second.pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(second.pixmap(Qt::ReturnByValue).toImage(), first.pixmap(Qt::ReturnByValue).toImage());

    QMovie *movie = KeptPictures::Movie(QStringLiteral(":/images/control_common/waiting_3.gif"), nullptr);
    EXPECT_TRUE(movie->fileName().isEmpty());
    EXPECT_EQ(movie->format(), QByteArray("gif"));
    EXPECT_TRUE(movie->isValid());
    EXPECT_GT(movie->frameCount(), 1);
    delete movie;

    // A file is never read for a movie.
    QMovie *none = KeptPictures::Movie(MakeFile("moving.gif", KeptPictures::Bytes(
                                                                   ":/images/control_common/waiting_3.gif")),
                                       nullptr);
    EXPECT_FALSE(none->isValid());
    delete none;
}

} // namespace
