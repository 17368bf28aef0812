#pragma once

// Catches what the code under test writes to the standard error stream. The runtime
// writes its lines and reports with write(2) on descriptor 2 itself, not through
// stdio, so the capture puts a temporary file in the descriptor's place. (A run that
// started without descriptor 2 would write nothing: the runtime notes that at its
// start, which unit tests do not run.)

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <unistd.h>

class ErrorStreamCapture {
public:
    ErrorStreamCapture()
        : m_file(std::tmpfile())
    {
        if (!m_file)
            throw std::system_error(errno, std::generic_category(), "no temporary file for the error stream");
        std::fflush(stderr);
        int saved = ::dup(STDERR_FILENO);
        if (saved == -1 || ::dup2(::fileno(m_file), STDERR_FILENO) == -1) {
            int error = errno;
            if (saved != -1)
                ::close(saved);
            std::fclose(m_file);
            throw std::system_error(error, std::generic_category(), "cannot put a file in the place of descriptor 2");
        }
        m_saved = saved;
    }
    ~ErrorStreamCapture()
    {
        restore();
        std::fclose(m_file);
    }
    ErrorStreamCapture(ErrorStreamCapture const&) = delete;
    ErrorStreamCapture& operator=(ErrorStreamCapture const&) = delete;

    // Puts the stream back and returns everything written since the capture began.
    std::string take()
    {
        restore();
        std::string written;
        std::rewind(m_file);
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            written.append(buffer, read);
        return written;
    }

private:
    void restore()
    {
        if (m_saved == -1)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved { -1 };
};
