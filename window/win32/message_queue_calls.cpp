// One message per call: the message loop keeps no count of its own, so a call that arrives
// while another runs is never lost.
#include "message_queue_calls.h"

void MessageQueueCalls::RunPosted()
{
    Call call;
    if (TakeNext(call))
        call();
}
