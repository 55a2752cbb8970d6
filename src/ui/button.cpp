/*
 * Gives the button empty push, share and bind methods.
 */
#include "ui/button.h"

namespace tavuli {

void button::ButtonPush() {}
void button::_Share() {}
void button::bind(Binder&) {}

}  // namespace tavuli
