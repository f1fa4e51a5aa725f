/* An ALSA output plugin for tests and benchmarks: a device that takes samples at the pace of
 * real playback and throws them away. Used as
 *     pcm_type.paced { lib "/absolute/path/libasound_module_pcm_paced.so" }
 *     pcm.!default { type paced }
 * If the environment names a file in PACED_PCM_LOG, the CLOCK_MONOTONIC time (in nanoseconds)
 * of every first transfer after a prepare or a resume is appended to it, one line each. If
 * PACED_PCM_CAPTURE names a folder, the samples taken are appended to out_RATE_CHANNELS_16.raw in
 * it, so a test hears what was played at the pace of playback. If PACED_PCM_STOPS names a file,
 * the end of every run that took samples (a stop, or a prepare that starts over) appends one line
 * to it: the CLOCK_MONOTONIC time in nanoseconds, the rate, the channels, then the frames heard
 * and the frames taken in that run; what was taken beyond those heard was never heard.
 *
 * It can also break down like a device that is unplugged or fails:
 *     pcm.!default { type paced fail_after 20000 fail_error "ENODEV" gone_file "/path/gone" }
 * After fail_after frames from its opening it fails every transfer with fail_error:
 *   "ENODEV"   unplugged: the stream is disconnected and polls report an error;
 *   "EIO"      a failing device: transfers fail, the stream stays as it was;
 *   "EBADFD"   a stream in a bad state: transfers fail, the stream stays as it was;
 *   "ESTRPIPE" suspended: the stream is suspended and cannot be resumed while gone_file exists.
 * When it breaks down it creates gone_file (if named), and it cannot be opened (-ENODEV) while
 * that file exists: a test deletes the file to plug the device back in. */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

typedef struct {
  snd_pcm_ioplug_t io;
  int timer;
  uint64_t written;  /* frames taken since the last prepare */
  uint64_t consumed; /* frames "heard" up to the start of the current run */
  uint64_t started;  /* CLOCK_MONOTONIC of the current run's start, ns; 0: not running */
  int logged;
  uint64_t taken;      /* frames taken since the device was opened */
  uint64_t fail_after; /* 0: never fails */
  int fail_error;      /* negative errno */
  char* gone_file;     /* NULL: none */
  int broken;
  int run_logged; /* the run's end is in PACED_PCM_STOPS */
} paced_t;

static int gone(const char* file) {
  return file && access(file, F_OK) == 0;
}

/* The device breaks down: from now on every transfer fails. */
static int break_down(paced_t* p) {
  if (!p->broken) {
    p->broken = 1;
    if (p->gone_file) {
      int fd = open(p->gone_file, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    if (p->fail_error == -ENODEV) snd_pcm_ioplug_set_state(&p->io, SND_PCM_STATE_DISCONNECTED);
    if (p->fail_error == -ESTRPIPE) snd_pcm_ioplug_set_state(&p->io, SND_PCM_STATE_SUSPENDED);
  }
  return p->fail_error;
}

static uint64_t now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

static uint64_t heard(paced_t* p) {
  uint64_t frames = p->consumed;
  if (p->started) frames += (now_ns() - p->started) * p->io.rate / 1000000000u;
  return frames < p->written ? frames : p->written;
}

static int paced_start(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  struct itimerspec every = {{0, 2000000}, {0, 2000000}};
  p->started = now_ns();
  timerfd_settime(p->timer, 0, &every, NULL);
  return 0;
}

/* The run ends with `frames` heard; once per run. */
static void log_run_end(paced_t* p, uint64_t frames) {
  const char* log = getenv("PACED_PCM_STOPS");
  FILE* f;
  if (p->run_logged || p->written == 0) return;
  p->run_logged = 1;
  if (!log || !*log) return;
  f = fopen(log, "a");
  if (!f) return;
  fprintf(f, "%llu %u %u %llu %llu\n", (unsigned long long)now_ns(), p->io.rate, p->io.channels,
          (unsigned long long)frames, (unsigned long long)p->written);
  fclose(f);
}

static int paced_stop(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  struct itimerspec never = {{0, 0}, {0, 0}};
  p->consumed = heard(p);
  log_run_end(p, p->consumed);
  p->started = 0;
  timerfd_settime(p->timer, 0, &never, NULL);
  return 0;
}

static snd_pcm_sframes_t paced_pointer(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  uint64_t frames = heard(p);
  if (p->started && frames >= p->written) return -EPIPE; /* played out: an underrun */
  return (snd_pcm_sframes_t)(frames % io->buffer_size);
}

static void capture(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                    snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
  const char* folder = getenv("PACED_PCM_CAPTURE");
  char path[4096];
  FILE* f;
  if (!folder || !*folder) return;
  snprintf(path, sizeof path, "%s/out_%u_%u_16.raw", folder, io->rate, io->channels);
  f = fopen(path, "ab");
  if (!f) return;
  /* One interleaved area: the frames lie one after the other from the first channel's address. */
  fwrite((const char*)areas[0].addr + (areas[0].first + offset * areas[0].step) / 8,
         2u * io->channels, size, f);
  fclose(f);
}

static snd_pcm_sframes_t paced_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                        snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
  paced_t* p = io->private_data;
  if (p->broken || (p->fail_after && p->taken >= p->fail_after)) return break_down(p);
  if (p->fail_after && p->taken + size > p->fail_after) size = p->fail_after - p->taken;
  capture(io, areas, offset, size);
  if (!p->logged) {
    const char* log = getenv("PACED_PCM_LOG");
    p->logged = 1;
    if (log && *log) {
      FILE* f = fopen(log, "a");
      if (f) {
        fprintf(f, "%llu\n", (unsigned long long)now_ns());
        fclose(f);
      }
    }
  }
  p->written += size;
  p->taken += size;
  return (snd_pcm_sframes_t)size;
}

static int paced_prepare(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  log_run_end(p, heard(p)); /* a running stream prepared again drops what it holds */
  p->run_logged = 0;
  p->written = p->consumed = p->started = 0;
  p->logged = 0;
  return 0;
}

static int paced_poll_revents(snd_pcm_ioplug_t* io, struct pollfd* fds, unsigned int count,
                              unsigned short* revents) {
  paced_t* p = io->private_data;
  uint64_t expirations;
  (void)fds;
  (void)count;
  if (read(p->timer, &expirations, sizeof expirations) < 0) {
    /* nothing pending */
  }
  /* Room in the buffer by the device's own clock (io->hw_ptr is only as fresh as the last
   * pointer call). */
  *revents = p->written - heard(p) < io->buffer_size ? POLLOUT : 0;
  if (p->broken && p->fail_error == -ENODEV) *revents = POLLOUT | POLLERR;
  return 0;
}

/* A suspended device comes back once it is plugged in again, ready to take samples. */
static int paced_resume(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  if (gone(p->gone_file)) return -EAGAIN;
  p->broken = 0;
  p->taken = 0;
  p->logged = 0;
  return snd_pcm_ioplug_set_state(io, SND_PCM_STATE_PREPARED);
}

static int paced_close(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  close(p->timer);
  free(p->gone_file);
  free(p);
  return 0;
}

static const snd_pcm_ioplug_callback_t callbacks = {
    .start = paced_start,
    .stop = paced_stop,
    .pointer = paced_pointer,
    .transfer = paced_transfer,
    .close = paced_close,
    .prepare = paced_prepare,
    .poll_revents = paced_poll_revents,
    .resume = paced_resume,
};

static int read_options(snd_config_t* conf, paced_t* p) {
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id;
    const char* text;
    long value;
    if (snd_config_get_id(n, &id) < 0) continue;
    if (!strcmp(id, "comment") || !strcmp(id, "type") || !strcmp(id, "hint")) continue;
    if (!strcmp(id, "fail_after") && snd_config_get_integer(n, &value) == 0 && value > 0) {
      p->fail_after = (uint64_t)value;
    } else if (!strcmp(id, "fail_error") && snd_config_get_string(n, &text) == 0) {
      if (!strcmp(text, "ENODEV"))
        p->fail_error = -ENODEV;
      else if (!strcmp(text, "EIO"))
        p->fail_error = -EIO;
      else if (!strcmp(text, "EBADFD"))
        p->fail_error = -EBADFD;
      else if (!strcmp(text, "ESTRPIPE"))
        p->fail_error = -ESTRPIPE;
      else
        return -EINVAL;
    } else if (!strcmp(id, "gone_file") && snd_config_get_string(n, &text) == 0) {
      p->gone_file = strdup(text);
    } else {
      return -EINVAL;
    }
  }
  return 0;
}

SND_PCM_PLUGIN_DEFINE_FUNC(paced) {
  static const unsigned int accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  static const unsigned int formats[] = {SND_PCM_FORMAT_S16};
  paced_t* p;
  int err;
  (void)root;
  if (stream != SND_PCM_STREAM_PLAYBACK) return -EINVAL;
  p = calloc(1, sizeof *p);
  if (!p) return -ENOMEM;
  p->fail_error = -EIO;
  err = read_options(conf, p);
  if (err == 0 && gone(p->gone_file)) err = -ENODEV;
  if (err < 0) {
    free(p->gone_file);
    free(p);
    return err;
  }
  p->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  p->io.version = SND_PCM_IOPLUG_VERSION;
  p->io.name = "paced test output";
  p->io.callback = &callbacks;
  p->io.private_data = p;
  p->io.poll_fd = p->timer;
  p->io.poll_events = POLLIN;
  p->io.mmap_rw = 0;
  err = snd_pcm_ioplug_create(&p->io, name, stream, mode);
  if (err < 0) {
    close(p->timer);
    free(p->gone_file);
    free(p);
    return err;
  }
  snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_ACCESS, 1, accesses);
  snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats);
  snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2);
  snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_RATE, 8000, 48000);
  snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 256, 64 * 1024);
  snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
  *pcmp = p->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(paced);
