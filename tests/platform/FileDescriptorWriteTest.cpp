// The one whole write to a descriptor that the log's writing thread and the
// crash report share: every byte arrives through short writes and through
// writes a signal interrupts, and a write that fails says so.
#include "platform/FileDescriptorWrite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> g_signalsTaken{0};

void TakeSignal(int)
{
    ++g_signalsTaken;
}

// A pipe's buffer holds 64 KiB: a larger block goes in short writes, and a
// write blocked on the full pipe is interrupted by each signal (the handler
// is installed without SA_RESTART).
TEST(FileDescriptorWrite, EveryByteArrivesThroughShortAndInterruptedWrites)
{
    g_signalsTaken = 0;  // a repeated run counts its own
    struct sigaction taken = {};
    taken.sa_handler = &TakeSignal;
    sigemptyset(&taken.sa_mask);
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGUSR2, &taken, &before), 0);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = char('a' + i % 26);

    std::atomic<bool> written{false};
    std::atomic<bool> ok{false};
    std::atomic<pthread_t> writerThread{};
    std::thread writer([&] {
        writerThread = ::pthread_self();
        ok = WriteAllToDescriptor(fds[1], block.data(), block.size());
        written = true;
        ::close(fds[1]);
    });
    // Interrupt the writer while the pipe is full and nobody reads yet. The
    // bound only keeps a fault (signals never taken) from hanging the test:
    // the pipe is then read all the same and the count below fails it.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (writerThread.load() == pthread_t{} && std::chrono::steady_clock::now() < bound)
        std::this_thread::yield();
    const int wanted = 5;
    while (writerThread.load() != pthread_t{} && g_signalsTaken.load() < wanted
           && std::chrono::steady_clock::now() < bound) {
        ::pthread_kill(writerThread.load(), SIGUSR2);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::string read;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        read.append(buffer, std::size_t(n));
    }
    writer.join();
    ::close(fds[0]);
    ::sigaction(SIGUSR2, &before, nullptr);
    EXPECT_TRUE(written.load());
    EXPECT_TRUE(ok.load());
    EXPECT_GE(g_signalsTaken.load(), wanted);
    EXPECT_EQ(read.size(), block.size());
    EXPECT_TRUE(read == block);
}

TEST(FileDescriptorWrite, AFailedWriteSaysSo)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[1]);
    const char text[] = "nobody";
    // A descriptor open only for reading refuses the write.
    EXPECT_FALSE(WriteAllToDescriptor(fds[0], text, std::strlen(text)));
    ::close(fds[0]);
    EXPECT_FALSE(WriteAllToDescriptor(-1, text, std::strlen(text)));
    EXPECT_TRUE(WriteAllToDescriptor(-1, text, 0)) << "nothing to write";
}

} // namespace
