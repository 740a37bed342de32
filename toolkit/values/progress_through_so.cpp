/*
 * Subscribes to the shared float for the component's life and passes each change to OnChange.
 */
#include "toolkit/values/progress_through_so.h"

namespace toolkit::values {

// The value present at the start is not reported: OnChange waits for the first change.
void ProgressThroughSO::Start() {
  if (!progress) return;
  progress->OnValueChanged.Add(this, &ProgressThroughSO::Changed);
  _subscribed = true;
}

void ProgressThroughSO::OnDestroy() {
  if (_subscribed && progress) progress->OnValueChanged.Remove(this, &ProgressThroughSO::Changed);
  _subscribed = false;
}

void ProgressThroughSO::Changed() {
  if (progress) OnChange(progress->Value());
}

}  // namespace toolkit::values
