{
	"patcher" : {
		"boxes" : [
			{ "box" : { "id" : "obj-1", "maxclass" : "message", "text" : "3", "patching_rect" : [ 20.0, 20.0, 30.0, 22.0 ] } },
			{ "box" : { "id" : "obj-2", "maxclass" : "message", "text" : "right", "patching_rect" : [ 120.0, 20.0, 40.0, 22.0 ] } },
			{ "box" : { "id" : "obj-3", "maxclass" : "newobj", "text" : "p double", "numinlets" : 2, "numoutlets" : 2, "patching_rect" : [ 20.0, 60.0, 120.0, 22.0 ],
				"patcher" : {
					"boxes" : [
						{ "box" : { "id" : "obj-1", "maxclass" : "inlet", "patching_rect" : [ 200.0, 10.0, 30.0, 30.0 ] } },
						{ "box" : { "id" : "obj-2", "maxclass" : "inlet", "patching_rect" : [ 10.0, 10.0, 30.0, 30.0 ] } },
						{ "box" : { "id" : "obj-3", "maxclass" : "message", "text" : "$1 $1, twice $1", "patching_rect" : [ 10.0, 50.0, 100.0, 22.0 ] } },
						{ "box" : { "id" : "obj-4", "maxclass" : "outlet", "patching_rect" : [ 10.0, 100.0, 30.0, 30.0 ] } },
						{ "box" : { "id" : "obj-5", "maxclass" : "outlet", "patching_rect" : [ 200.0, 100.0, 30.0, 30.0 ] } }
					],
					"lines" : [
						{ "patchline" : { "source" : [ "obj-2", 0 ], "destination" : [ "obj-3", 0 ] } },
						{ "patchline" : { "source" : [ "obj-3", 0 ], "destination" : [ "obj-4", 0 ] } },
						{ "patchline" : { "source" : [ "obj-1", 0 ], "destination" : [ "obj-5", 0 ] } }
					]
				}
			} },
			{ "box" : { "id" : "obj-4", "maxclass" : "newobj", "text" : "print left", "patching_rect" : [ 20.0, 100.0, 60.0, 22.0 ] } },
			{ "box" : { "id" : "obj-5", "maxclass" : "newobj", "text" : "print right", "patching_rect" : [ 120.0, 100.0, 60.0, 22.0 ] } },
			{ "box" : { "id" : "obj-6", "maxclass" : "message", "text" : "; vok_descriptors_post_string hello; nowhere 1 2, 3", "patching_rect" : [ 20.0, 140.0, 300.0, 22.0 ] } },
			{ "box" : { "id" : "obj-7", "maxclass" : "newobj", "text" : "vok.fund", "numinlets" : 1, "numoutlets" : 1, "patching_rect" : [ 20.0, 180.0, 60.0, 22.0 ] } },
			{ "box" : { "id" : "obj-8", "maxclass" : "message", "text" : "a \"b c\" \\, \\; $1 $2", "patching_rect" : [ 200.0, 180.0, 120.0, 22.0 ] } },
			{ "box" : { "id" : "obj-9", "maxclass" : "newobj", "text" : "print", "patching_rect" : [ 200.0, 220.0, 40.0, 22.0 ] } },
			{ "box" : { "id" : "obj-10", "maxclass" : "newobj", "text" : "print far", "patching_rect" : [ 400.0, 220.0, 40.0, 22.0 ] } }
		],
		"lines" : [
			{ "patchline" : { "source" : [ "obj-1", 0 ], "destination" : [ "obj-3", 0 ] } },
			{ "patchline" : { "source" : [ "obj-2", 0 ], "destination" : [ "obj-3", 1 ] } },
			{ "patchline" : { "source" : [ "obj-3", 0 ], "destination" : [ "obj-4", 0 ] } },
			{ "patchline" : { "source" : [ "obj-3", 1 ], "destination" : [ "obj-5", 0 ] } },
			{ "patchline" : { "source" : [ "obj-8", 0 ], "destination" : [ "obj-9", 0 ] } },
			{ "patchline" : { "source" : [ "obj-8", 0 ], "destination" : [ "obj-10", 0 ] } }
		]
	}
}
