#pragma once
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/StationLock.h"

namespace velkor::testing {

// Another program that holds a station's folder: a child process takes the
// folder's lock and keeps it until the holder is released or destroyed.
// Within one program the lock is shared, so a second writer under test must
// meet a holder of another process. `Run` does work in the child while it
// holds the lock (a save of its own) and returns when it is done.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& folder, std::function<void()> work = {})
        : work_(std::move(work)) {
        int down[2];
        int up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            auto lock = StationLock::Take(folder, StationLockWait());
            char c = lock ? 'r' : 'f';
            (void)!::write(up[1], &c, 1);
            while (::read(down[0], &c, 1) == 1 && c == 'g') {
                if (work_) work_();
                (void)!::write(up[1], &c, 1);
            }
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        toChild_ = down[1];
        fromChild_ = up[0];
        char c = 0;
        held_ = ::read(fromChild_, &c, 1) == 1 && c == 'r';
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { Release(); }

    // Whether the child took the lock.
    bool Held() const { return held_; }
    pid_t Pid() const { return pid_; }

    // Runs the work given at construction in the child, under the lock;
    // returns when it is done.
    void Run() {
        char c = 'g';
        if (::write(toChild_, &c, 1) == 1) (void)!::read(fromChild_, &c, 1);
    }

    // Ends the child and with it its hold on the folder.
    void Release() {
        if (pid_ <= 0) return;
        ::close(toChild_);
        ::close(fromChild_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    std::function<void()> work_;
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool held_ = false;
};

}  // namespace velkor::testing
