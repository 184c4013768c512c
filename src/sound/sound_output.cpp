// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// A play that waited longer than this for the server would sound late, over a later punch: it
// is dropped instead.
constexpr auto kStalePlay = std::chrono::milliseconds(200);

// A server that went away, or was not there, is tried again by a later play, and no sooner than
// this after the last try: a game punched while the server is down does not knock on it at every
// punch, and one nobody punches costs nothing.
constexpr auto kReconnectEvery = std::chrono::seconds(kReconnectSeconds);

// The samples belong to the caller for the output's whole life, so the server's buffers may
// point into them rather than copy them.
void keepSamples(void *) {}

class Lock
{
public:
    explicit Lock(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~Lock() { pa_threaded_mainloop_unlock(m_loop); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

class PulseOutput;

// What the server is given to play: the samples and their format as the server names it.
struct Take
{
    const char *samples = nullptr;
    std::size_t bytes = 0;
    pa_sample_spec layout{};
};

Take takeOf(const SoundSamples &sound)
{
    static constexpr pa_sample_format_t kFormats[] = {
        PA_SAMPLE_U8, PA_SAMPLE_S16LE, PA_SAMPLE_S24LE, PA_SAMPLE_S32LE, PA_SAMPLE_FLOAT32LE};
    Take take;
    take.samples = static_cast<const char *>(sound.samples);
    take.bytes = sound.bytes;
    take.layout.format = kFormats[sound.format];
    take.layout.channels = static_cast<uint8_t>(sound.channels);
    take.layout.rate = static_cast<uint32_t>(sound.rate);
    return take;
}

// One playback of a whole take, on a stream of its own.
struct Voice
{
    PulseOutput *owner = nullptr;
    pa_stream *stream = nullptr;
    Take take;
    pa_operation *drain = nullptr;
    Clock::time_point requested;
    std::size_t written = 0;
    bool dropped = false; // to be disconnected as soon as the server lets it
    bool disconnecting = false;
    bool finished = false; // the server is done with it; only our reference is left
};

// Everything below runs under the main loop's lock: the callbacks on libpulse's own thread,
// the public calls on the thread that opened the output.
class PulseOutput final : public SoundOutput
{
public:
    PulseOutput(const SoundSource &source, SoundListener *listener)
        : m_application(source.application), m_name(source.name),
          m_layout(takeOf(source.sound).layout), m_listener(listener)
    {
    }

    ~PulseOutput() override
    {
        if (!m_loop)
            return;
        {
            Lock lock(m_loop);
            forgetConnection();
        }
        // The loop's thread only ever waits in poll(), so it ends at once whatever the server.
        if (m_started)
            pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }

    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // Connects in the background; false after telling the listener why it never can. No server
    // is not such a reason: a later play looks for it again.
    bool start()
    {
        if (!pa_sample_spec_valid(&m_layout)) {
            fail("the sound server cannot take its format");
            return false;
        }
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
            fail("the sound system cannot start");
            return false;
        }
        m_started = true;
        Lock lock(m_loop);
        return connect();
    }

    void rewind() override
    {
        Lock lock(m_loop);
        reap();
        m_pending.reset();
        if (m_current)
            drop(*m_current);
    }

    void play(const SoundSamples &samples) override
    {
        const Take take = takeOf(samples);
        Lock lock(m_loop);
        reap();
        if (m_failed || m_current)
            return;
        const Clock::time_point now = Clock::now();
        if (m_dead) {
            if (now - m_lastTry < kReconnectEvery)
                return;
            // The socket connects or fails without waiting, and the server's answer comes on
            // the loop's thread: this play sounds once the new connection is ready.
            forgetConnection();
            if (!connect() || m_dead)
                return;
        }
        if (!m_ready) {
            m_pending = Pending{now, take};
            return;
        }
        // A stream the server has not made ready yet has played nothing: it serves as well as
        // a fresh one of its format, and spares the server a pile of them after a freeze.
        for (Voice &voice : m_voices) {
            if (voice.dropped && !voice.finished &&
                pa_stream_get_state(voice.stream) == PA_STREAM_CREATING &&
                pa_sample_spec_equal(&voice.take.layout, &take.layout)) {
                voice.dropped = false;
                voice.requested = now;
                voice.take = take;
                m_current = &voice;
                return;
            }
        }
        startVoice(now, take);
    }

private:
    static void contextChanged(pa_context *context, void *self)
    {
        auto *output = static_cast<PulseOutput *>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            output->m_ready = true;
            output->m_lost = false; // sound is back: the next silence is told again
            if (output->m_pending && Clock::now() - output->m_pending->requested <= kStalePlay)
                output->startVoice(output->m_pending->requested, output->m_pending->take);
            output->m_pending.reset();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            if (!output->m_dead) {
                output->m_dead = true;
                output->lose(output->m_ready ? "the sound server went away" : "no sound server",
                             pa_context_errno(context));
                output->m_ready = false;
                output->m_pending.reset();
            }
            break;
        default:
            break;
        }
    }

    static void streamChanged(pa_stream *stream, void *userdata)
    {
        Voice &voice = *static_cast<Voice *>(userdata);
        PulseOutput &output = *voice.owner;
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            output.m_lost = false; // the server takes the sound again
            // Only now can the server be told to drop it.
            if (voice.dropped || Clock::now() - voice.requested > kStalePlay)
                output.drop(voice);
            break;
        case PA_STREAM_FAILED:
            // Killed or refused by a server still connected: a later play makes a new stream.
            if (!output.m_dead && !voice.dropped)
                output.lose("the sound server cannot play it", pa_context_errno(output.m_context));
            [[fallthrough]];
        case PA_STREAM_TERMINATED:
            voice.finished = true;
            if (output.m_current == &voice)
                output.m_current = nullptr;
            break;
        default:
            break;
        }
    }

    static void streamWants(pa_stream *stream, std::size_t bytes, void *userdata)
    {
        Voice &voice = *static_cast<Voice *>(userdata);
        PulseOutput &output = *voice.owner;
        const Take &take = voice.take;
        if (voice.dropped || voice.written >= take.bytes)
            return;
        const std::size_t chunk = std::min(bytes, take.bytes - voice.written);
        if (pa_stream_write(stream, take.samples + voice.written, chunk, keepSamples, 0,
                            PA_SEEK_RELATIVE) < 0) {
            output.drop(voice);
            return;
        }
        voice.written += chunk;
        // Draining plays what is written even where it falls short of the prebuffer, and ends
        // once the last sample is heard.
        if (voice.written == take.bytes)
            voice.drain = pa_stream_drain(stream, drained, &voice);
    }

    static void drained(pa_stream *, int, void *userdata)
    {
        Voice &voice = *static_cast<Voice *>(userdata);
        voice.owner->drop(voice);
    }

    void startVoice(Clock::time_point requested, const Take &take)
    {
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
        pa_stream *stream = pa_stream_new_with_proplist(m_context, m_name.c_str(), &take.layout,
                                                        nullptr, properties);
        pa_proplist_free(properties);
        // Refused before any word with the server: the sound itself does not suit it.
        if (!stream) {
            fail("the sound server cannot play it", pa_context_errno(m_context));
            return;
        }
        Voice &voice = m_voices.emplace_back();
        voice.owner = this;
        voice.stream = stream;
        voice.take = take;
        voice.requested = requested;
        pa_stream_set_state_callback(stream, streamChanged, &voice);
        pa_stream_set_write_callback(stream, streamWants, &voice);
        if (pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr,
                                       nullptr) < 0) {
            fail("the sound server cannot play it", pa_context_errno(m_context));
            voice.finished = true;
            return;
        }
        m_current = &voice;
    }

    void drop(Voice &voice)
    {
        voice.dropped = true;
        if (m_current == &voice)
            m_current = nullptr;
        if (!voice.disconnecting && pa_stream_get_state(voice.stream) == PA_STREAM_READY) {
            voice.disconnecting = true;
            pa_stream_disconnect(voice.stream);
        }
    }

    // Frees the voices the server is done with. Not from their own callbacks: libpulse still
    // uses a stream after telling of its end.
    void reap()
    {
        for (auto it = m_voices.begin(); it != m_voices.end();) {
            if (it->finished) {
                release(*it);
                it = m_voices.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void release(Voice &voice)
    {
        pa_stream_set_state_callback(voice.stream, nullptr, nullptr);
        pa_stream_set_write_callback(voice.stream, nullptr, nullptr);
        if (voice.drain) {
            if (pa_operation_get_state(voice.drain) == PA_OPERATION_RUNNING)
                pa_operation_cancel(voice.drain);
            pa_operation_unref(voice.drain);
        }
        pa_stream_unref(voice.stream);
    }

    // A new connection to the server, in the background; false after telling the listener
    // that none can ever be made. Failing at once to find the server makes it dead already.
    bool connect()
    {
        m_lastTry = Clock::now();
        m_ready = false;
        m_dead = false;
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), m_application.c_str());
        if (!m_context) {
            fail("the sound system cannot start");
            return false;
        }
        pa_context_set_state_callback(m_context, contextChanged, this);
        // A game that finds no server stays silent rather than start one of its own.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 &&
            !m_dead) {
            m_dead = true;
            lose("no sound server", pa_context_errno(m_context));
        }
        return true;
    }

    // Lets go of the connection and every stream on it.
    void forgetConnection()
    {
        for (Voice &voice : m_voices)
            release(voice);
        m_voices.clear();
        m_current = nullptr;
        m_pending.reset();
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            // Closes the socket without waiting for the server, which may be frozen: the
            // server drops every stream of a connection that closes.
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
        m_ready = false;
        m_dead = true;
    }

    static std::string reason(const char *what, std::optional<int> error)
    {
        std::string reason = what;
        if (error)
            reason += std::string(" (") + pa_strerror(*error) + ')';
        return reason;
    }

    // Once: the output plays nothing more.
    void fail(const char *what, std::optional<int> error = std::nullopt)
    {
        if (std::exchange(m_failed, true))
            return;
        m_listener->failed(reason(what, error).c_str());
    }

    // Once until sound is back, however many plays and tries the silence lasts.
    void lose(const char *what, std::optional<int> error = std::nullopt)
    {
        if (m_failed || std::exchange(m_lost, true))
            return;
        m_listener->lost(reason(what, error).c_str());
    }

    // A play asked for before the server was ready.
    struct Pending
    {
        Clock::time_point requested;
        Take take;
    };

    std::string m_application;
    std::string m_name;
    pa_sample_spec m_layout; // of the source's own samples, which start() checks
    SoundListener *m_listener;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_started = false;
    bool m_ready = false;  // the connection is up
    bool m_dead = false;   // no connection: none yet, or it failed; a later play makes one
    bool m_failed = false; // told failed(): nothing plays any more
    bool m_lost = false;   // told lost(), and no sound since
    // When the last connection was made: the next waits kReconnectEvery after it.
    Clock::time_point m_lastTry;
    std::list<Voice> m_voices;  // a list, so that a voice stays where its callbacks find it
    Voice *m_current = nullptr; // playing, or about to; rewind() drops it
    std::optional<Pending> m_pending;
};

} // namespace

extern "C" __attribute__((visibility("default"))) SoundOutput *
pugnaroOpenSoundOutput(const SoundSource *source, SoundListener *listener)
{
    auto output = std::make_unique<PulseOutput>(*source, listener);
    if (!output->start())
        return nullptr;
    return output.release();
}
