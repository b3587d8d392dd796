// The packet clock: puts every packet read on its file's running time, joining the jumps of
// a recording's time and telling damaged timestamps from them.
#include "ffmpeg_internal.h"

namespace ffdrv {

// Decoding times further ahead than this are a jump of the recording's time, not a gap.
constexpr int64_t kDiscontinuityThreshold = 10LL * AV_TIME_BASE;
// Decoding times never go back within one recording, by more than a reordering or a rounding
// could explain: further back is the start of another recording.
constexpr int64_t kBackwardJumpThreshold = AV_TIME_BASE / 2;

int64_t add_time(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t sub_time(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? INT64_MAX : INT64_MIN;
}

static bool within(int64_t us, int64_t bound) { return us >= -bound && us <= bound; }
static bool beyond_threshold(int64_t us) { return !within(us, kDiscontinuityThreshold); }

static void shift_packet(AVPacket* pkt, const InputStreamState* ist, int64_t us) {
    if (!us) return;
    const int64_t d = av_rescale_q(us, AV_TIME_BASE_Q, ist->st->time_base);
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts = add_time(pkt->dts, d);
    if (pkt->pts != AV_NOPTS_VALUE) pkt->pts = add_time(pkt->pts, d);
}

// A presentation time further from its packet's decoding time than the discontinuity
// threshold is damage: no decoder holds a picture back that long. The packet takes the lead
// over its decoding time that the stream's packets had before it.
static void repair_presentation_time(InputStreamState* ist, AVPacket* pkt) {
    if (pkt->pts == AV_NOPTS_VALUE) return;
    const AVRational tb = ist->st->time_base;
    int64_t decoded_at = pkt->dts;
    if (decoded_at == AV_NOPTS_VALUE) {
        if (ist->next_packet_time == AV_NOPTS_VALUE) return;
        decoded_at = av_rescale_q(ist->next_packet_time, AV_TIME_BASE_Q, tb);
    }
    const int64_t lead = sub_time(pkt->pts, decoded_at);
    if (!beyond_threshold(av_rescale_q(lead, tb, AV_TIME_BASE_Q))) {
        ist->pts_lead = lead;
        return;
    }
    if (g_opt.verbosity > 2)
        emsg("damaged presentation time %lld in stream #%d.%d, taken as %lld\n", static_cast<long long>(pkt->pts),
             ist->file_index, ist->index, static_cast<long long>(add_time(decoded_at, ist->pts_lead)));
    pkt->pts = add_time(decoded_at, ist->pts_lead);
}

// Judges a packet's decoding time against the line its stream keeps (microseconds, after the
// file's correction): true when the file's time jumped here. A step beyond what the pace
// allows (more than the threshold ahead, or back) puts this packet alone back on the line; it
// becomes a jump of the file's time only when the stream's next packet goes on from it, so that
// one damaged time moves neither the other streams nor what follows. A return to the line the
// stream kept before a lone packet ahead of it ends that packet's gap instead of starting one.
static bool judge_step(InputStreamState* ist, AVPacket* pkt, int64_t dts) {
    InputFileState& f = g_run.input_files[ist->file_index];
    const int64_t delta = sub_time(dts, ist->next_packet_time);
    const int64_t held = ist->held_step;
    ist->held_step = 0;
    if (held && within(sub_time(delta, held), kBackwardJumpThreshold)) {
        f.jump_correction = sub_time(f.jump_correction, delta);
        shift_packet(pkt, ist, -delta);
        if (g_opt.verbosity > 2)
            emsg("timestamp discontinuity %lld, new offset= %lld\n", static_cast<long long>(delta),
                 static_cast<long long>(g_run.input_files_ts_offset[ist->file_index] + f.jump_correction));
        return true;
    }
    const int64_t gap = ist->gap_step;
    ist->gap_step = 0;
    if (delta >= -kBackwardJumpThreshold && delta <= kDiscontinuityThreshold) {
        if (delta > kBackwardJumpThreshold) ist->gap_step = delta;
        return false;
    }
    if (gap && delta < 0 && within(add_time(delta, gap), kBackwardJumpThreshold)) return false;
    ist->held_step = delta;
    shift_packet(pkt, ist, -delta);
    if (g_opt.verbosity > 2)
        emsg("timestamp off its stream's line by %lld in stream #%d.%d\n", static_cast<long long>(delta),
             ist->file_index, ist->index);
    return false;
}

// Puts a packet on its file's running time. The correction travels with the packet into the
// decoder, so pictures and sound still in a decoder when a jump is met keep the time they had;
// the packet clock, not the decoded frames' (which lag by the decoder's delay), tells whether
// the timestamps jumped. True when this packet starts a new stretch of time.
//
// Damaged times are told from jumps here, so that none reaches the picture timing as a gap of
// minutes or hours to fill: see judge_step and repair_presentation_time. A stream's first
// packet, which has no line yet, is held to where its file stands, since files are stored
// interleaved by time.
bool join_timestamps(InputStreamState* ist, AVPacket* pkt) {
    InputFileState& f = g_run.input_files[ist->file_index];
    shift_packet(pkt, ist, f.jump_correction);
    if (g_opt.keep_input_times) return false;
    repair_presentation_time(ist, pkt);
    if (pkt->dts == AV_NOPTS_VALUE) return false;
    const int64_t dts = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
    bool jumped = false;
    if (!ist->timed) {
        ist->timed = true;
        const int64_t off = f.read_position == AV_NOPTS_VALUE ? 0 : sub_time(dts, f.read_position);
        if (beyond_threshold(off)) {
            shift_packet(pkt, ist, -off);
            if (g_opt.verbosity > 2)
                emsg("damaged first timestamp %lld in stream #%d.%d, taken as %lld\n", static_cast<long long>(dts),
                     ist->file_index, ist->index, static_cast<long long>(f.read_position));
        }
    } else if (ist->next_packet_time != AV_NOPTS_VALUE) {
        jumped = judge_step(ist, pkt, dts);
    }
    f.read_position = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
    return jumped;
}

}  // namespace ffdrv
