#pragma once
// Mode-S ids (24-bit addresses) of our aircraft: handed out in turn from 0xA00001, wrapping
// within 24 bits and skipping 0 and every id still in use, so that hours of respawns never
// run out of valid addresses.
class ModeSIds {
public:
    static constexpr int kFirst = 0xA00001;
    static constexpr int kLast = 0xFFFFFF;

    explicit ModeSIds(int next = kFirst) : next_(next) {}

    // The next id for which inUse(id) is false. Only a handful of ids are ever in use, so
    // this ends after a few steps.
    template <typename InUse>
    int take(InUse inUse)
    {
        for (;;) {
            const int id = next_ < 1 || next_ > kLast ? 1 : next_;
            next_ = id == kLast ? 1 : id + 1;
            if (!inUse(id)) return id;
        }
    }

private:
    int next_;
};
