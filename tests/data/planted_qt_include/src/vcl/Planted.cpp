// A file of the class library outside its qt folder that includes Qt: the confinement check
// must refuse it.
#include <QWidget>
