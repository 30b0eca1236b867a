// The real binary started in the background, so that a test can watch its output, signal it and
// run a second one beside it.
#pragma once

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace apptest {

class Spawned {
public:
    // Starts the binary with `args`, its output (both streams) into `log`, in the test's
    // environment with `extraEnv` ("NAME=value") added.
    Spawned(const std::filesystem::path& binary, const std::vector<std::string>& args,
            std::filesystem::path log, const std::vector<std::string>& extraEnv = {})
        : logFile(std::move(log)) {
        std::vector<std::string> words{binary.string()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> settings(extraEnv);
        std::vector<char*> env;
        for (std::string& entry : settings) {
            env.push_back(entry.data());
        }
        for (char** entry = environ; *entry != nullptr; ++entry) {
            env.push_back(*entry);
        }
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;
    // A run the test left behind is ended, so that no process outlives its test.
    ~Spawned() {
        if (running()) {
            ::kill(pid, SIGKILL);
            finish();
        }
    }

    bool started() const { return pid > 0; }
    std::string output() const { return testing_support::TempFolder::readFile(logFile); }
    bool said(const std::string& line) const { return output().find(line) != std::string::npos; }

    // Waits until the output holds `line`: false when the run ended first or took over two
    // minutes.
    bool waitFor(const std::string& line) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < until) {
            if (said(line)) {
                return true;
            }
            if (!running()) {
                return said(line);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Whether it has not ended yet.
    bool running() {
        if (pid <= 0 || ended) {
            return false;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        return !ended;
    }
    void signal(int number) const {
        if (pid > 0 && !ended) {
            ::kill(pid, number);
        }
    }
    // Waits for the end: the exit status, or minus the signal that ended it.
    int finish() {
        if (pid > 0 && !ended) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            ended = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        return exitStatus;
    }

private:
    std::filesystem::path logFile;
    pid_t pid = -1;
    bool ended = false;
    int exitStatus = -1;
};

} // namespace apptest
