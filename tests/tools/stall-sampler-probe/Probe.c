// The stall sampler's test program, linked as the program is (the build's
// linker, a position-independent executable): main calls into a shared
// library of its own, which calls the program's known frame back, which has
// the process sent SIGPROF as the ping meter sends it. The sampler's file
// then holds one sample whose stack names both frames.
#include <signal.h>

void StallSamplerProbeLibraryFrame(void (*inner)(void));

static volatile int g_after;

__attribute__((noinline)) void StallSamplerProbeProgramFrame(void)
{
    raise(SIGPROF);
    // Keeps the call a call (no jump in the caller's place).
    ++g_after;
}

int main(void)
{
    StallSamplerProbeLibraryFrame(StallSamplerProbeProgramFrame);
    return 0;
}
