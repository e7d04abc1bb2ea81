// Loaded at run time like a plug-in: its allocations must reach the host's counter.
namespace {
// Published through a volatile so the optimiser cannot drop a new with its delete.
int* volatile gLast = nullptr;
}  // namespace

extern "C" __attribute__((visibility("default"))) int ProbeAllocate(int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        gLast = new int(i);
        sum += *gLast;
        delete gLast;
    }
    return sum;
}
