"""The store a build folder was configured with: the build writes its name
("default" or "large") into the file `store` of the folder."""
import os


def store_of(bindir):
    """The store of the build in bindir; "default" for a build that names none."""
    try:
        with open(os.path.join(bindir, "store")) as f:
            return f.read().strip() or "default"
    except FileNotFoundError:
        return "default"
