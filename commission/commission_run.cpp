// One sensor's road: answered at its arrival settings -> line checked -> written and read
// back -> answered at its new settings after the power cycle -> recorded. An address is given
// out only by a verified row that reached the disk, so a sensor skipped or stopped leaves its
// address to the next one.
#include "commission_run.h"

#include "master_port.h"
#include "sensor_profiles.h"

#include <algorithm>

namespace {

using std::chrono::milliseconds;
using Kind = CommissionAction::Kind;

// The window's poll cadence: ten 100 ms ticks.
constexpr milliseconds PollInterval{1000};

// Only kind and delay are set; the callers fill the fields their kind uses.
CommissionAction Action(Kind kind, milliseconds after = milliseconds{0})
{
    CommissionAction action;
    action.kind = kind;
    action.after = after;
    return action;
}

}  // namespace

milliseconds KnownAnswerTime(milliseconds replyTime, int baudIndex)
{
    const PortTimeouts poll = PortTimeouts::ForBaud(BaudRates.at(static_cast<std::size_t>(baudIndex)));
    const milliseconds longest{poll.readTotalMultiplier + poll.readTotalConstant};
    // A reply of 20 ms gives 20 * 3 / 2 + 5 = 35 ms; 15 ms gives 45 / 2 = 22 in whole
    // milliseconds, then 27 ms; either is cut to the baud rate's limit.
    return std::min(replyTime * 3 / 2 + milliseconds{5}, longest);
}

CommissionRun::CommissionRun(CommissionPlan plan, const std::set<int>& recorded,
                             std::function<std::string()> clock)
    : plan(std::move(plan))
    , addresses(PlannedAddresses(this->plan, recorded))
    , clock(std::move(clock))
{
}

CommissionAction CommissionRun::Start()
{
    return NextSensor();
}

int CommissionRun::TargetAddress() const
{
    // 0 can stand for "none left" because every planned address is at least 1.
    return nextAddress < addresses.size() ? addresses[nextAddress] : 0;
}

SensorSettings CommissionRun::Target() const
{
    return {TargetAddress(), plan.newBaudIndex, plan.newParityIndex};
}

CommissionAction CommissionRun::NextSensor()
{
    // count is compared with every sensor handled, verified or not, so skipped and failed sensors
    // use up the count but not an address.
    if ((plan.count && sensorsHandled >= *plan.count) || TargetAddress() == 0) {
        step = CommissionStep::Finished;
        return Action(Kind::Finish);
    }
    // The whole row is reset, its label too, so a label set before this point is lost for the
    // sensor started here.
    row = {};
    answered = false;
    writeSent = false;
    askedAtOnce = false;
    step = CommissionStep::WaitingForSensor;
    return PollArrival(milliseconds{0}, 1);
}

CommissionAction CommissionRun::PollArrival(milliseconds after, int profile)
{
    step = CommissionStep::WaitingForSensor;
    // Under searchEach every arrival poll becomes a search, even the ones retried after a pause or
    // a busy line.
    CommissionAction action = Action(plan.searchEach ? Kind::Search : Kind::Poll, after);
    action.settings = plan.arrival;
    action.profile = profile;
    return action;
}

CommissionAction CommissionRun::OnPoll(const PollResult& result)
{
    if (step == CommissionStep::WaitingForSensor) {
        if (result.portUnusable)
            return Fail(step, result.words);
        if (!result.answered) {
            // As the window's first polls: profile 1, at once profile 2, then a second's pause.
            if (result.profile == 1)
                return PollArrival(milliseconds{0}, 2);
            // But a refusal shows a device is there, and a profile 1 sensor refuses profile 2's
            // registers: it is asked with profile 1 at once, once a round, so a device that
            // refuses both is not asked without a pause.
            if (result.refused && !askedAtOnce) {
                askedAtOnce = true;
                return PollArrival(milliseconds{0}, 1);
            }
            askedAtOnce = false;
            return PollArrival(PollInterval, 1);
        }
        answered = true;
        // held starts at the arrival settings, where the sensor is known to answer; the write
        // moves it as settings are verified.
        held = row.arrival = plan.arrival;
        // Each sensor with its own profile, whatever the one before had.
        row.profile = result.profile;
        return CheckLine();
    }
    if (step == CommissionStep::WaitingForPowerCycle) {
        if (result.portUnusable)
            return Fail(step, result.words);
        if (!result.answered)
            return Retry(step);
        // The first reading at the new settings fills the row; its reply time later sizes this
        // sensor's wait in the line checks of the sensors after it.
        row.values = ReadingValues(result.profile, result.registers, result.requestsAnswered);
        row.replyTime = result.replyTime;
        return RecordRow(VerifiedResult);
    }
    // A poll result arriving in any other step is ignored and leaves the run where it is.
    return Action(Kind::None);
}

CommissionAction CommissionRun::OnSearch(const PollResult& result)
{
    if (step != CommissionStep::WaitingForSensor)
        return Action(Kind::None);
    if (result.portUnusable)
        return Fail(step, result.words);
    if (!result.answered)
        return PollArrival(PollInterval, 1);
    // A device that answers but with neither register map cannot be written, so the step fails
    // rather than going on.
    if (result.profile != 1 && result.profile != 2)
        return Fail(step, "A device answers at " + SettingsWords(result.settings) +
                        ", but with neither register map.");
    answered = true;
    held = row.arrival = result.settings;
    row.profile = result.profile;
    return CheckLine();
}

// A profile 1 write goes by broadcast to every device at the line's present speed and parity,
// and whatever answers at the new settings later shares the sensor's address: nothing may
// answer at the target address at either. The sensor itself answers at its arrival settings,
// so that point is left out. The sensors this run commissioned listen at the new settings, so
// the broadcast reaches them only when those are the present ones: then each is asked, as it
// answered when it was commissioned.
CommissionAction CommissionRun::CheckLine()
{
    step = CommissionStep::CheckingLine;
    const SensorSettings target = Target();
    probes.clear();
    // Points: the target address at the present settings and the target itself. Arrival 1 and
    // target 11 with the same baud and parity give one probe, {11}; an arrival already equal to
    // the target gives none.
    for (const SensorSettings& point :
         {SensorSettings{target.address, held.baudIndex, held.parityIndex}, target}) {
        if (point != row.arrival && std::find(probes.begin(), probes.end(), point) == probes.end())
            probes.push_back(point);
    }
    known.clear();
    // Done sensors are asked only when the target keeps the present baud and parity; one whose
    // settings equal this sensor's arrival is left out, as that point is this sensor's own.
    if (target.baudIndex == held.baudIndex && target.parityIndex == held.parityIndex) {
        for (const SensorRow& done : rows) {
            if (done.Verified() && done.target != row.arrival)
                known.push_back({done.target, done.profile,
                                 KnownAnswerTime(done.replyTime, done.target.baudIndex)});
        }
    }
    return CheckAgain(milliseconds{0});
}

CommissionAction CommissionRun::CheckAgain(milliseconds after) const
{
    CommissionAction action = Action(Kind::Check, after);
    // The probes and known sensors are those CheckLine built, so each busy recheck asks the same
    // points.
    action.probes = probes;
    action.known = known;
    return action;
}

CommissionAction CommissionRun::OnCheck(const CheckResult& result)
{
    // LineBusy is accepted too, since the rechecks it asks for report here.
    if (step != CommissionStep::CheckingLine && step != CommissionStep::LineBusy)
        return Action(Kind::None);
    if (result.portUnusable)
        return Fail(CommissionStep::CheckingLine, result.words);
    if (result.answering) {
        step = CommissionStep::LineBusy;
        busyWords = "A device answers at " + SettingsWords(*result.answering) +
            ": a profile 1 write would reach it too. Disconnect it.";
        return CheckAgain(PollInterval);
    }
    if (step == CommissionStep::LineBusy) {
        // Whatever was disconnected may have been the sensor itself: it is looked for again.
        answered = false;
        // Once the line clears after being busy, the sensor must answer again at its arrival
        // settings with its own profile before the check is run anew.
        return PollArrival(milliseconds{0}, row.profile);
    }
    return WriteSettings();
}

CommissionAction CommissionRun::WriteSettings()
{
    step = CommissionStep::Writing;
    CommissionAction action = Action(Kind::Write);
    // The write starts from held, not the arrival settings: after a failed write held has taken
    // result.held, so Continue writes from where the sensor was last verified.
    action.settings = held;
    action.target = Target();
    action.profile = row.profile;
    return action;
}

CommissionAction CommissionRun::OnWrite(const WriteResult& result)
{
    if (step != CommissionStep::Writing)
        return Action(Kind::None);
    // Sticky across retries: once a frame went out, every later row of this sensor says a write
    // was sent.
    writeSent = writeSent || result.writeSent;
    held = result.held;
    if (!result.verified)
        return Fail(step, result.failure);
    step = CommissionStep::WaitingForPowerCycle;
    // The first poll of the new settings comes after a second, through the same path a silent poll
    // takes.
    return Retry(step);
}

CommissionAction CommissionRun::OnLine(const LineOutcome& outcome)
{
    switch (outcome.kind) {
    case Kind::Poll:
        return OnPoll(outcome.poll);
    case Kind::Search:
        return OnSearch(outcome.poll);
    case Kind::Check:
        return OnCheck(outcome.check);
    case Kind::Write:
        return OnWrite(outcome.write);
    case Kind::None:
    case Kind::Record:
    case Kind::Finish:
        break;
    }
    return Action(Kind::None);
}

CommissionAction CommissionRun::Fail(CommissionStep at, const std::string& words)
{
    // The action is None: the run waits for Continue, Skip or Stop, and failedAt names the step
    // Continue retries.
    step = CommissionStep::Failed;
    failedAt = at;
    failure = words;
    return Action(Kind::None);
}

CommissionAction CommissionRun::Retry(CommissionStep at)
{
    switch (at) {
    case CommissionStep::WaitingForSensor:
        // A retried arrival poll begins a new round with profile 1.
        return PollArrival(milliseconds{0}, 1);
    case CommissionStep::CheckingLine:
        return CheckLine();
    case CommissionStep::Writing:
        return WriteSettings();
    case CommissionStep::WaitingForPowerCycle: {
        step = at;
        CommissionAction action = Action(Kind::Poll, PollInterval);
        action.settings = Target();
        action.profile = row.profile;
        return action;
    }
    // Steps without a retry, such as LineBusy and Recording, give None.
    default:
        return Action(Kind::None);
    }
}

CommissionAction CommissionRun::Continue()
{
    if (step != CommissionStep::Failed)
        return Action(Kind::None);
    CommissionAction action = Retry(failedAt);
    // Continue runs the retry at once, cutting even the power-cycle poll's second.
    action.after = milliseconds{0};
    return action;
}

std::string CommissionRun::StepWords(CommissionStep at) const
{
    switch (at) {
    case CommissionStep::WaitingForSensor:
        return "waiting for the sensor";
    case CommissionStep::CheckingLine:
    case CommissionStep::LineBusy:
        return "checking the line";
    case CommissionStep::Writing:
        return "writing";
    case CommissionStep::WaitingForPowerCycle:
        return "waiting for the power cycle";
    case CommissionStep::Failed:
        // failedAt is always a step that Fail was called in, never Failed itself, so this
        // recursion ends after one level.
        return StepWords(failedAt);
    case CommissionStep::Recording:
    case CommissionStep::Finished:
        break;
    }
    return "recording";
}

CommissionAction CommissionRun::Skip()
{
    // Without an answered sensor there is nothing to record, so Skip does nothing; that includes
    // the search again after a busy line, which clears answered.
    if (!answered || step == CommissionStep::Recording || step == CommissionStep::Finished)
        return Action(Kind::None);
    return RecordRow(step == CommissionStep::Failed ? "failed: " + failure
                                                    : "skipped while " + StepWords(step));
}

CommissionAction CommissionRun::Stop(bool sentByStoppedJob)
{
    stopped = true;
    writeSent = writeSent || sentByStoppedJob;
    // Stopping before a sensor answered, or while its row is already on its way, finishes without
    // a further row.
    if (!answered || step == CommissionStep::Recording || step == CommissionStep::Finished) {
        step = CommissionStep::Finished;
        return Action(Kind::Finish);
    }
    stoppedAfterWrite = writeSent;
    // A sensor stopped at its failure failed, whoever ended the run.
    return RecordRow(step == CommissionStep::Failed ? "failed: " + failure
                                                    : "incomplete: stopped while " + StepWords(step));
}

CommissionAction CommissionRun::RecordRow(std::string result)
{
    // Results other than verified get the write's state added, e.g. "skipped while writing; a
    // write was sent".
    if (result != VerifiedResult)
        result += writeSent ? "; a write was sent" : "; nothing was written";
    step = CommissionStep::Recording;
    row.result = std::move(result);
    row.time = clock();
    row.port = plan.portName;
    // The row names the address it would have got even when not verified; that address stays for
    // the next sensor.
    row.target = Target();
    row.version = plan.toolVersion;
    CommissionAction action = Action(Kind::Record);
    action.row = row;
    return action;
}

CommissionAction CommissionRun::OnRecorded(bool ok, const std::string& error)
{
    if (step != CommissionStep::Recording)
        return Action(Kind::None);
    // A row that did not reach the disk is neither kept in rows nor counted, and the run ends.
    if (!ok) {
        recordError = error;
        step = CommissionStep::Finished;
        return Action(Kind::Finish);
    }
    rows.push_back(row);
    ++sensorsHandled;
    if (row.Verified()) {
        ++verified;
        // Only a verified row moves on to the next address, so a skipped sensor's address goes to
        // the sensor after it.
        ++nextAddress;
    }
    // After a stop's row is on the disk the run finishes instead of starting the next sensor.
    if (stopped) {
        step = CommissionStep::Finished;
        return Action(Kind::Finish);
    }
    return NextSensor();
}

CommissionAction CommissionRun::RecordUnwritable(const std::string& error)
{
    recordError = error;
    step = CommissionStep::Finished;
    return Action(Kind::Finish);
}

std::string CommissionRun::Text() const
{
    const std::string sensor = "sensor " + std::to_string(SensorNumber());
    switch (step) {
    case CommissionStep::WaitingForSensor:
        return "Connect " + sensor + " (to get address " + std::to_string(TargetAddress()) +
            (plan.searchEach ? "): searching every address, baud rate and parity for it."
                             : "): waiting for it to answer at " + SettingsWords(plan.arrival) +
                     ".");
    case CommissionStep::CheckingLine:
        return "The sensor answers at " + SettingsWords(row.arrival) + ", profile " +
            std::to_string(row.profile) + ": checking the line before writing.";
    case CommissionStep::LineBusy:
        return busyWords;
    case CommissionStep::Writing:
        return "Writing " + SettingsWords(Target()) + ".";
    case CommissionStep::WaitingForPowerCycle:
        return "Success. Please power off and power on the sensor. Waiting for it to answer at " +
            SettingsWords(Target()) + ".";
    case CommissionStep::Recording:
        return "Recording " + sensor + ".";
    case CommissionStep::Failed:
        return failure;
    case CommissionStep::Finished:
        break;
    }
    // A record error takes precedence over the tally, so the technician learns why the run ended
    // early.
    if (!recordError.empty())
        return recordError + " Commissioning stops; the rows before it are in the record.";
    return "Commissioning ends: " + std::to_string(verified) + " verified, " +
        std::to_string(NotDone()) + " not done.";
}
