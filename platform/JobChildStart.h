#pragma once

/* The child's side of JobChildLauncher's start, in C and built without the
 * sanitizers: until it runs the program the child shares this process's
 * memory and the starting thread's stack (vfork), so it makes raw system
 * calls only and never returns from the start. */

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

struct voq_job_child
{
    const char *path;   /* the program, as exec takes it (no PATH look-up) */
    char *const *argv;
    char *const *envp;
    int input;          /* becomes standard input */
    int output;         /* becomes standard output and standard error */
    int death_signal;   /* sent to the child when the starting thread ends */
};

/* Starts the program in a child of the calling thread. Returns the child's
 * pid, or -errno when no child was made. When the program could not be run
 * (*exec_error its errno, else 0) the child has ended by the return; the
 * caller reaps the child either way. The calling thread's signals must all be
 * blocked: the child unblocks them once no handler of this process can run
 * in it any more. */
pid_t voq_job_child_start(const struct voq_job_child *job, int *exec_error);

#ifdef __cplusplus
}
#endif
