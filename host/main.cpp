// korax-host: the reference host of the label plug-in. Today: its command-line tools.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <streambuf>

#include "host/cli/command.h"
#include "host/cli/doc_command.h"
#include "host/cli/label_command.h"
#include "host/cli/library_command.h"
#include "host/cli/manual.h"
#include "host/cli/render_command.h"
#include "host/cli/run_command.h"
#include "host/cli/usage.h"
#include "host/host_error.h"
#include "host/viewer/view_command.h"

#ifndef KORAX_VERSION
#error "the build gives the project's version as KORAX_VERSION"
#endif

namespace {

int RunCommandLine(int argc, char** argv);

// Standard output of std::cout, written straight to its descriptor: the first write that fails
// keeps its reason, which later calls would otherwise overwrite in errno before the command ends.
class DescriptorOutput : public std::streambuf {
  public:
    explicit DescriptorOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    bool Failed() const { return failed_; }
    int Error() const { return error_; }

  protected:
    int_type overflow(int_type ch) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Drain() ? 0 : -1; }

  private:
    bool Drain() {
        const char* at = pbase();
        bool drained = true;
        while (at < pptr()) {
            const ssize_t n = ::write(fd_, at, static_cast<size_t>(pptr() - at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (!failed_) error_ = n < 0 ? errno : EIO;
                failed_ = true;
                drained = false;
                break;
            }
            at += n;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return drained;
    }

    int fd_;
    bool failed_ = false;
    int error_ = 0;
    char buffer_[1 << 16];
};

// What a command printed counts only once it has reached its file: standard output is flushed
// and closed here, and a write that failed on it (a full disk, a file size limit) fails the command
// with one line. A failure on standard error itself can only be told by the status.
int FinishOutput(int status, DescriptorOutput& output, std::streambuf* original) {
    std::cout.flush();
    std::cout.rdbuf(original);
    bool written = !output.Failed() && !std::cout.fail();
    int why = output.Error();
    // Anything written through the C streams goes out here.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (written) why = errno;
        written = false;
    }
    if (std::fclose(stdout) != 0 && written) {
        why = errno;
        written = false;
    }
    if (!written) {
        // A command that failed already said why in its own line.
        if (status == 0) {
            std::cerr << "korax-host: cannot write to standard output: "
                      << (why != 0 ? std::strerror(why) : "write error") << '\n';
        }
        status = korax::host::kFailedStatus;
    }
    std::cerr.flush();
    if (std::cerr.fail() || std::fflush(stderr) != 0 || std::ferror(stderr))
        status = korax::host::kFailedStatus;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    static DescriptorOutput output(STDOUT_FILENO);
    std::streambuf* const original = std::cout.rdbuf(&output);
    return FinishOutput(RunCommandLine(argc, argv), output, original);
}

namespace {

int RunCommandLine(int argc, char** argv) {
    // Named, so that usage lines say "korax-host" however the program was started.
    CLI::App app{"korax-host: the reference host of the label plug-in", "korax-host"};
    app.set_version_flag("--version", "korax-host " KORAX_VERSION);
    app.require_subcommand(1);
    korax::host::CommandAction action;
    korax::host::AddLabelCommand(app, action);
    korax::host::AddDocCommand(app, action);
    korax::host::AddRunCommand(app, action);
    korax::host::AddLibraryCommand(app, action);
    korax::host::AddRenderCommand(app, action);
    korax::host::AddViewCommand(app, action);
    korax::host::AddWriteDocsOption(app, KORAX_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return korax::host::ReportParseError(app, e, std::cout, std::cerr);
    } catch (const std::exception& e) {
        korax::host::PrintErrorLines(std::cerr, e.what());
        return korax::host::kFailedStatus;
    }
    try {
        return action ? action() : 0;
    } catch (const korax::host::UsageError& e) {
        std::cout.flush();
        korax::host::PrintErrorLines(std::cerr, e.what());
        return korax::host::kUsageStatus;
    } catch (const std::exception& e) {
        std::cout.flush();
        korax::host::PrintErrorLines(std::cerr, e.what());
    }
    return korax::host::kFailedStatus;
}

}  // namespace
