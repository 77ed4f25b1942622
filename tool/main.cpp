#include "tool/quillon.h"

int main(int argc, char** argv) {
    Quillon application(argc, argv);
    return application.Main();
}
