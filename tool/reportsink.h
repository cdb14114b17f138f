// Where the texts of a run's reports go: a stream (standard output or a file), through the
// diagnostic facility's sink object. A report is streamed as it is written, or gathered whole
// and then written at once; the first failed write is kept with its reason. Internal.
#pragma once

#include "diag/diag.h"

#include <cstdio>
#include <string>

class reportsink final : public debugsink {
  public:
    // `whole`: each report is gathered and written at once by `endreport`.
    reportsink(FILE* out, bool whole) : out_(out), whole_(whole) {}

    void output(const char* text) override;
    // Writes what was gathered and flushes the stream; false once any write has failed.
    bool endreport();
    bool failed() const { return error_ != 0; }
    // The errno value of the first failed write.
    int error() const { return error_; }
    // Whether that write met a pipe whose reader has gone.
    bool closedpipe() const { return closedpipe_; }

  private:
    void write(const char* text, std::size_t length);
    void fail();

    FILE* out_;
    bool whole_;
    std::string gathered_;
    int error_ = 0;
    bool closedpipe_ = false;
};
