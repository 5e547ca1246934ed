#pragma once

// Whole processes as users run them: started with their output in files, waited for, with
// the peak memory of that process alone.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

extern char** environ;

namespace wrenlo::bench {

struct ProcessRun
{
    int status = -1; // the exit code; 128 for a signal; -1 when it did not start
    long maxRssKiB = 0;
};

// Runs the program with its standard output in `outFile` and its errors in `errFile`.
//
// A child's peak memory as wait4() reports it starts from its parent's: exec() keeps the
// high-water mark of the memory it leaves, and a child of a large benchmark leaves a copy of
// it. GNU time, itself small, measures the program as its own child instead.
inline ProcessRun runProcess(const std::vector<std::string>& argv, const std::string& outFile,
                             const std::string& errFile)
{
    static const char* const measurer = "/usr/bin/time";
    const bool measured = access(measurer, X_OK) == 0;
    char rssFile[] = "/tmp/wrenlo-bench-rss.XXXXXX";
    const int rssFd = measured ? mkstemp(rssFile) : -1;
    std::vector<std::string> command;
    if (rssFd >= 0) {
        close(rssFd);
        command = {measurer, "-f", "%M", "-o", rssFile};
    }
    command.insert(command.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (const std::string& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProcessRun run;
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            run.maxRssKiB = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    if (rssFd >= 0) {
        // GNU time passes the program's exit code on (128 + the signal when one ended it).
        if (run.status > 128)
            run.status = 128;
        if (FILE* file = std::fopen(rssFile, "r")) {
            long kib = 0;
            char line[128];
            // The last line holds the figure; a line before it may say how the program ended.
            while (std::fgets(line, sizeof line, file))
                if (std::sscanf(line, "%ld", &kib) == 1)
                    run.maxRssKiB = kib;
            std::fclose(file);
        }
        unlink(rssFile);
    }
    return run;
}

} // namespace wrenlo::bench
