// A library user's program: it formats a line, packs and unpacks a record and writes through
// its own sink. It prints what it did and exits 1 on the first result that is not as expected.
#include <desksnap/codec/codec.h>
#include <desksnap/diag/diag.h>
#include <desksnap/text/text.h>

#include <cstdio>
#include <string>

namespace {

class collector : public debugsink {
  public:
    std::string text;
    void output(const char* piece) override { text += piece; }
};

bool expect(const std::string& what, const std::string& got, const std::string& wanted) {
    if (got == wanted) {
        std::printf("%s: %s\n", what.c_str(), got.c_str());
        return true;
    }
    std::fprintf(stderr, "consumer: %s: got \"%s\", wanted \"%s\"\n", what.c_str(), got.c_str(),
                 wanted.c_str());
    return false;
}

} // namespace

int main() {
    std::string line = stringformat("wnd%08lx : '%s' %ls", 0x10020ul, "title", L"wide");
    if (!expect("line", line, "wnd00010020 : 'title' wide")) {
        return 1;
    }

    bytevector record;
    std::string name = "abc";
    bufpack(record, "CvVS", 1u, 0x1234u, 0xdeadbeefu, &name);
    if (!expect("record", hexstring(record), "013412efbeadde03616263")) {
        return 1;
    }
    bufvalues slots = bufunpack(record, "CvVS");
    if (slots.size() != 4) {
        std::fprintf(stderr, "consumer: %u slots unpacked, wanted 4\n", unsigned(slots.size()));
        return 1;
    }
    std::string* unpackedname = reinterpret_cast<std::string*>(slots[3]);
    std::string fields = stringformat("%x %x %x %s", unsigned(slots[0]), unsigned(slots[1]),
                                      unsigned(slots[2]), unpackedname->c_str());
    delete unpackedname;
    if (!expect("fields", fields, "1 1234 deadbeef abc")) {
        return 1;
    }

    collector sink;
    debugsetsink(&sink);
    debugprint("%s|%04x\n", line.c_str(), 0xc001u);
    debugsetsink(nullptr);
    if (!expect("sink", sink.text, line + "|c001\n")) {
        return 1;
    }
    return 0;
}
