// The stall sampler's test program's shared library (see Probe.c).
static volatile int g_after;

__attribute__((noinline)) void StallSamplerProbeLibraryFrame(void (*inner)(void))
{
    inner();
    // Keeps the call a call (no jump in the caller's place).
    ++g_after;
}
